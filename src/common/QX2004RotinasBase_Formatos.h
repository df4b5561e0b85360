#pragma once
// Value formats, spread values, amounts in words, company placeholders, file-name helpers and EAN
// check digits of QX2004RotinasBase. None of them raises an error: every input gives a text.
#include "platform/vb/Currency.h"
#include <QString>

class QLabel;
class QWidget;

namespace QX2004RotinasBase {

// A format code (FM, FMT, FMN, FM0, FV…, FPV…, FPF…, FQT…, FPE, FPEN, FPE0, F%…, F%%…; any case,
// blanks around ignored) as the number mask it stands for, from the configuration's masks and the
// currency symbol. Suffix none: positives only ("B; ; "); T every value ("B"); N negatives with a
// minus ("B;-B; "); 0 positives and zero ("B; ;B"). Anything else comes back exactly as passed.
QString TraduzirFormato(const QString& sFormato);

// For forms with one box per character: the value formatted with the mask, each character followed by
// `nEspaco` blanks, the decimal separator dropped (with the blank after it when the spacing is above
// 1); "" for a zero value.
QString EspacarValor(const QString& sValor, const QString& sFormato, int nEspaco);
// The trimmed text, each character followed by `nEspaco` blanks, trimmed again.
QString EspacarTexto(const QString& sTexto, int nEspaco);
// The date text formatted with the mask, spread, every dash dropped (with the character after it when
// the spacing is above 1); "" for a text of five characters or fewer.
QString EspacarData(const QString& sData, const QString& sFormato, int nEspaco);

// Fits a picture into its frame label: natural size, scaled down (keeping its proportions) when it is
// larger than the frame less 60 twips, centred 30 twips in, then stretched to that size.
void AjustarImagem(QWidget* lblFrame, QLabel* imgImagem);

// An amount in Portuguese words. The words argument is "unit word[;hundredths word[;border[;suppressed
// value]]]"; "EUROS" alone switches the hundredths word to "cêntimos". Examples: 1 "um EURO ",
// 2.50 "dois EUROS e cinquenta cêntimos", 1234567.89 "um milhão e duzentos e trinta e quatro mil e
// quinhentos e sessenta e sete EUROS e oitenta e nove cêntimos". A negative amount reads "menos " and
// the words of its absolute value; thousands of millions read "mil milhões", millions of millions
// "bilião"/"biliões"; hundredths that round to 100 raise the whole part by one.
QString ValorPorExtenso(qx::vb::Currency cValor, const QString& sEspecificacao, const QString& sCentimos);
// 1 to 999 in words ("cento e um", "cem"); 0 (or anything outside) gives "".
QString CentenaPorExtenso(int nValor);

// Company placeholders replaced ($NC, $CS, $C0, $CO, $ES, $E, $M, $T, $L, $C, in that order, case
// counting) by the trimmed members of the application identity.
QString SubstituirDadosEmpresa(const QString& sTexto);

// The characters after the last point; "" when there is none or the text ends with it.
QString ExtensaoFicheiro(const QString& sFicheiro);
// Every "&", "/", "*", "<" and ">" as "_".
QString NomeFicheiroValido(const QString& sTexto);

// The mod-10 check digit of the EAN family: the digit next to the check digit weighs 3, the others 3
// and 1 alternately leftwards; a character that is not a digit counts 0. "" gives "0".
QString DigitoControloEAN(const QString& sCodigo);
// The digits followed by their check digit.
QString CodigoComDigitoEAN(const QString& sCodigo);

} // namespace QX2004RotinasBase
