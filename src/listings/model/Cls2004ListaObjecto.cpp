/*
 * Keeps no design values of its own beyond the dimension buffer and the unstored kind code: a
 * property call goes through coluna() or estilo() to the bound grid column or style. The small
 * flags share one fixed-width text, where the flags table gives the place and form of each. Flag
 * setters meet in GravarPropriedadeCampo, which encodes one field and puts it into the current
 * text; flag getters meet in LerPropriedadeCampo, which cuts the field out and decodes it.
 * Dimensions follow a similar path through lerDimensoes and WriteDimensoesCampo. The object must
 * be bound to a column before these calls.
 */
#include "listings/model/Cls2004ListaObjecto.h"

#include <cmath>

#include "common/QX2004RotinasBase.h"
#include "listings/model/ErrosModelo.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/Strings.h"

using namespace ListaTextoFixo;

namespace {

// Length of the whole flags text. The last field in the table ends at position 47, so positions 48
// to 50 belong to no flag.
constexpr int LarguraFlags = 50;

// How a flag is kept in the object flags text.
enum class Forma {
  Bool,    // "1"/"0", read back as "1"
  Codigo,  // digits with leading zeros, read back as the number of the field
  Salto,   // "1" for the value 1, "0" for any other; read back as the number
  Medida,  // "##0.000" left-aligned in the field; read back as the trimmed text
};

// Place of one field in the flags text. inicio counts from 1, as Mid does, and the fields follow
// each other without gaps: Visivel starts at 4 with 3 characters, so Rotacao starts at 7. Widening
// a field or inserting one in the middle would move the later fields and misread designs already
// stored.
struct Flag {
  int inicio;
  int largura;
  Forma forma;
};

// By flag number 1 to 23.
constexpr Flag flags[] = {
    {},
    {1, 1, Forma::Bool},     // 1 AjustaImagem
    {2, 1, Forma::Bool},     // 2 TemImagem
    {3, 1, Forma::Codigo},   // 3 Tipo
    {4, 3, Forma::Codigo},   // 4 Visivel
    {7, 4, Forma::Codigo},   // 5 Rotacao
    {11, 1, Forma::Bool},    // 6 Extenso
    {12, 1, Forma::Bool},    // 7 Especial
    {13, 1, Forma::Codigo},  // 8 TotaisFuncao
    {14, 1, Forma::Codigo},  // 9 TotaisGrupo
    {15, 1, Forma::Codigo},  // 10 TotaisResumo
    {16, 1, Forma::Codigo},  // 11 TotaisTipo
    {17, 1, Forma::Bool},    // 12 Linha
    {18, 1, Forma::Bool},    // 13 CodBarras
    {19, 1, Forma::Codigo},  // 14 BarRotacao
    {20, 2, Forma::Codigo},  // 15 BarType
    {22, 1, Forma::Bool},    // 16 C128User
    {23, 1, Forma::Bool},    // 17 C39Ascii
    {24, 1, Forma::Bool},    // 18 CheckDigit
    {25, 1, Forma::Bool},    // 19 MatchFrame
    {26, 10, Forma::Medida}, // 20 DimX
    {36, 10, Forma::Medida}, // 21 BarHeight
    {46, 1, Forma::Bool},    // 22 ShowDesc
    {47, 1, Forma::Salto},   // 23 SaltoPagina
};

// Index of each flag in the table above. The names must stay in the order of the rows, and they
// start at 1 because row 0 is an empty placeholder. The number is used as an array index without a
// range check, so pass only these names.
enum {
  fAjustaImagem = 1, fTemImagem, fTipo, fVisivel, fRotacao, fExtenso, fEspecial, fTotaisFuncao, fTotaisGrupo,
  fTotaisResumo, fTotaisTipo, fLinha, fCodBarras, fBarRotacao, fBarType, fC128User, fC39Ascii, fCheckDigit,
  fMatchFrame, fDimX, fBarHeight, fShowDesc, fSaltoPagina
};

// Turns stored digits into a short; leading zeros do not count, so "007" gives 7. Totais and
// Seccao use it too, as they are kept as text in the column.
short numeroCurto(const QString& texto) { return qx::vb::CInt(Numero(texto)); }

} // namespace

// Encodes the value in the form its field needs, then replaces just those characters. For example,
// setVisivel(7) gives "007" and writes it at positions 4 to 6, while the other flags keep their
// characters. The encoding comes before any write to the grid, so a refused value leaves the
// stored text alone. propriedade serves only to name the property in the error.
void Cls2004ListaObjecto::GravarPropriedadeCampo(short iProp, const QString& propriedade, const QVariant& vProp) {
  const Flag& f = flags[iProp];
  QString campo;
  switch (f.forma) {
    case Forma::Bool: campo = Bool(vProp.toBool()); break;
    case Forma::Codigo: campo = Digitos(propriedade, vProp.toInt(), f.largura); break;
    // Any number other than 1 becomes "0" without an error, so setting 2 reads back as 0.
    case Forma::Salto: campo = vProp.toInt() == 1 ? QStringLiteral("1") : QStringLiteral("0"); break;
    case Forma::Medida: {
      // The text is measured after formatting, because the decimals count towards the ten
      // characters: 12.5 becomes "12.500" and fits, 999999.999 fills the field exactly, and
      // 1000000 needs eleven and is refused. Infinity and NaN are tested apart, since their text
      // could be short enough to pass the length test.
      const double valor = vProp.toDouble();
      const QString texto = qx::vb::Format(valor, QStringLiteral("##0.000"));
      if (!std::isfinite(valor) || texto.size() > f.largura)
        ErrosModelo::ValorInvalido(propriedade, texto, QStringLiteral("até %1 caracteres").arg(f.largura));
      // The padding keeps the field at its full width, so that BarHeight, which follows DimX,
      // still starts at position 36.
      campo = Ajustar(texto, f.largura);
      break;
    }
  }
  // The flags text is read here, just before it is changed, so the new field is merged into what
  // the column holds now and not into an older copy.
  qx::grid::GridColumn& c = coluna();
  c.setListText(Substituir(textoFlags(LarguraFlags), f.inicio, campo));
}

// The reverse of GravarPropriedadeCampo. The type inside the returned variant depends on the form:
// a bool, a short or, for measures, the trimmed text. lerCodigo, lerFlag and lerMedida each
// convert one of these, so a getter must use the one that matches its row in the table.
QVariant Cls2004ListaObjecto::LerPropriedadeCampo(short iProp) const {
  const Flag& f = flags[iProp];
  const QString campo = qx::vb::Mid(textoFlags(LarguraFlags), f.inicio, f.largura);
  switch (f.forma) {
    // Only the number 1 counts as true; another digit in the field reads as false.
    case Forma::Bool: return Numero(campo) == 1;
    case Forma::Codigo:
    // A page-break field is not reduced to 0 or 1 on reading: a digit that is already in the text
    // comes back as it stands.
    case Forma::Salto: return numeroCurto(qx::vb::Trim(campo));
    case Forma::Medida: return qx::vb::Trim(campo);
  }
  // Each Forma value returns inside the switch; this empty variant only closes the path after it.
  return {};
}

// For the flags of form Codigo and Salto.
short Cls2004ListaObjecto::lerCodigo(short iProp) const { return short(LerPropriedadeCampo(iProp).toInt()); }
bool Cls2004ListaObjecto::lerFlag(short iProp) const { return LerPropriedadeCampo(iProp).toBool(); }

// Gives back what was stored, not what was set: the text keeps three decimals, so 0.1234 is
// written as "0.123" and read as 0.123. Currency holds four decimals, so the step through it loses
// none of the three.
float Cls2004ListaObjecto::lerMedida(short iProp) const {
  // Written with the user's decimal separator: a comma or a point both read.
  const qx::vb::Currency valor = QX2004RotinasBase::TextoParaValor(LerPropriedadeCampo(iProp).toString());
  return float(valor.ToDouble());
}

short Cls2004ListaObjecto::SaltoPagina() const { return lerCodigo(fSaltoPagina); }
// This setter and the flag setters below differ only in the table index and in the name an error
// would show; both have to be changed together when a pair is copied.
void Cls2004ListaObjecto::setSaltoPagina(short v) { GravarPropriedadeCampo(fSaltoPagina, QStringLiteral("SaltoPagina"), v); }
bool Cls2004ListaObjecto::ShowDesc() const { return lerFlag(fShowDesc); }
void Cls2004ListaObjecto::setShowDesc(bool v) { GravarPropriedadeCampo(fShowDesc, QStringLiteral("ShowDesc"), v); }
bool Cls2004ListaObjecto::CodBarras() const { return lerFlag(fCodBarras); }
void Cls2004ListaObjecto::setCodBarras(bool v) { GravarPropriedadeCampo(fCodBarras, QStringLiteral("CodBarras"), v); }
short Cls2004ListaObjecto::BarRotacao() const { return lerCodigo(fBarRotacao); }
void Cls2004ListaObjecto::setBarRotacao(short v) { GravarPropriedadeCampo(fBarRotacao, QStringLiteral("BarRotacao"), v); }
short Cls2004ListaObjecto::BarType() const { return lerCodigo(fBarType); }
void Cls2004ListaObjecto::setBarType(short v) { GravarPropriedadeCampo(fBarType, QStringLiteral("BarType"), v); }
bool Cls2004ListaObjecto::C128User() const { return lerFlag(fC128User); }
void Cls2004ListaObjecto::setC128User(bool v) { GravarPropriedadeCampo(fC128User, QStringLiteral("C128User"), v); }
bool Cls2004ListaObjecto::C39Ascii() const { return lerFlag(fC39Ascii); }
void Cls2004ListaObjecto::setC39Ascii(bool v) { GravarPropriedadeCampo(fC39Ascii, QStringLiteral("C39Ascii"), v); }
bool Cls2004ListaObjecto::CheckDigit() const { return lerFlag(fCheckDigit); }
void Cls2004ListaObjecto::setCheckDigit(bool v) { GravarPropriedadeCampo(fCheckDigit, QStringLiteral("CheckDigit"), v); }
bool Cls2004ListaObjecto::MatchFrame() const { return lerFlag(fMatchFrame); }
void Cls2004ListaObjecto::setMatchFrame(bool v) { GravarPropriedadeCampo(fMatchFrame, QStringLiteral("MatchFrame"), v); }
float Cls2004ListaObjecto::DimX() const { return lerMedida(fDimX); }
// The float is widened to double before formatting. The noise this brings in, such as 0.33 turning
// into 0.3300000131, lies beyond the third decimal and is gone from the text "0.330".
void Cls2004ListaObjecto::setDimX(float v) { GravarPropriedadeCampo(fDimX, QStringLiteral("DimX"), double(v)); }
float Cls2004ListaObjecto::BarHeight() const { return lerMedida(fBarHeight); }
void Cls2004ListaObjecto::setBarHeight(float v) { GravarPropriedadeCampo(fBarHeight, QStringLiteral("BarHeight"), double(v)); }
bool Cls2004ListaObjecto::Linha() const { return lerFlag(fLinha); }
void Cls2004ListaObjecto::setLinha(bool v) { GravarPropriedadeCampo(fLinha, QStringLiteral("Linha"), v); }
short Cls2004ListaObjecto::TotaisTipo() const { return lerCodigo(fTotaisTipo); }
void Cls2004ListaObjecto::setTotaisTipo(short v) { GravarPropriedadeCampo(fTotaisTipo, QStringLiteral("TotaisTipo"), v); }
short Cls2004ListaObjecto::TotaisResumo() const { return lerCodigo(fTotaisResumo); }
void Cls2004ListaObjecto::setTotaisResumo(short v) { GravarPropriedadeCampo(fTotaisResumo, QStringLiteral("TotaisResumo"), v); }
short Cls2004ListaObjecto::TotaisGrupo() const { return lerCodigo(fTotaisGrupo); }
void Cls2004ListaObjecto::setTotaisGrupo(short v) { GravarPropriedadeCampo(fTotaisGrupo, QStringLiteral("TotaisGrupo"), v); }
short Cls2004ListaObjecto::TotaisFuncao() const { return lerCodigo(fTotaisFuncao); }
void Cls2004ListaObjecto::setTotaisFuncao(short v) { GravarPropriedadeCampo(fTotaisFuncao, QStringLiteral("TotaisFuncao"), v); }
bool Cls2004ListaObjecto::Extenso() const { return lerFlag(fExtenso); }
void Cls2004ListaObjecto::setExtenso(bool v) { GravarPropriedadeCampo(fExtenso, QStringLiteral("Extenso"), v); }
bool Cls2004ListaObjecto::Especial() const { return lerFlag(fEspecial); }
void Cls2004ListaObjecto::setEspecial(bool v) { GravarPropriedadeCampo(fEspecial, QStringLiteral("Especial"), v); }
short Cls2004ListaObjecto::Rotacao() const { return lerCodigo(fRotacao); }
// Four digits, so 90 is stored as "0090".
void Cls2004ListaObjecto::setRotacao(short v) { GravarPropriedadeCampo(fRotacao, QStringLiteral("Rotacao"), v); }
short Cls2004ListaObjecto::Tipo() const { return lerCodigo(fTipo); }
void Cls2004ListaObjecto::setTipo(short v) { GravarPropriedadeCampo(fTipo, QStringLiteral("Tipo"), v); }
short Cls2004ListaObjecto::Visivel() const { return lerCodigo(fVisivel); }
void Cls2004ListaObjecto::setVisivel(short v) { GravarPropriedadeCampo(fVisivel, QStringLiteral("Visivel"), v); }
bool Cls2004ListaObjecto::TemImagem() const { return lerFlag(fTemImagem); }
void Cls2004ListaObjecto::setTemImagem(bool v) { GravarPropriedadeCampo(fTemImagem, QStringLiteral("TemImagem"), v); }
bool Cls2004ListaObjecto::AjustaImagem() const { return lerFlag(fAjustaImagem); }
void Cls2004ListaObjecto::setAjustaImagem(bool v) { GravarPropriedadeCampo(fAjustaImagem, QStringLiteral("AjustaImagem"), v); }

// --- column properties

QString Cls2004ListaObjecto::cmdSQL() const { return coluna().Description(); }
// From here on the values sit in column attributes of their own and not in the flags text, so the
// width limits of the flags table do not apply to them and setting one rewrites no other property.
void Cls2004ListaObjecto::setCmdSQL(const QString& v) { coluna().setDescription(v); }
bool Cls2004ListaObjecto::Transparente() const { return coluna().SecondFlag(); }
void Cls2004ListaObjecto::setTransparente(bool v) { coluna().setSecondFlag(v); }
short Cls2004ListaObjecto::Totais() const { return numeroCurto(coluna().ExtraText()); }
// Written as plain digits without padding, since the attribute holds this one number alone.
void Cls2004ListaObjecto::setTotais(short v) { coluna().setExtraText(QString::number(v)); }
QString Cls2004ListaObjecto::nome() const { return coluna().FilterText(); }
void Cls2004ListaObjecto::setNome(const QString& v) { coluna().setFilterText(v); }
QString Cls2004ListaObjecto::CampoNome() const { return qx::vb::Trim(qx::vb::ToText(coluna().DefaultValue())); }
void Cls2004ListaObjecto::setCampoNome(const QString& v) { coluna().setDefaultValue(qx::vb::Trim(v)); }
short Cls2004ListaObjecto::AlignVertical() const { return qx::vb::CInt(QString::number(coluna().HeaderAlignment())); }
void Cls2004ListaObjecto::setAlignVertical(short v) { coluna().setHeaderAlignment(v); }
short Cls2004ListaObjecto::AlignHorizontal() const { return qx::vb::CInt(QString::number(coluna().TextAlignment())); }
void Cls2004ListaObjecto::setAlignHorizontal(short v) { coluna().setTextAlignment(v); }
QString Cls2004ListaObjecto::Formato() const { return coluna().Format(); }
void Cls2004ListaObjecto::setFormato(const QString& v) { coluna().setFormat(v); }
short Cls2004ListaObjecto::Seccao() const { return numeroCurto(coluna().GroupFormat()); }
// The number is stored as it comes, with no test against the range of sections; callers have to
// pass a valid one.
void Cls2004ListaObjecto::setSeccao(short v) { coluna().setGroupFormat(QString::number(v)); }
QString Cls2004ListaObjecto::Texto() const { return coluna().Caption(); }
void Cls2004ListaObjecto::setTexto(const QString& v) { coluna().setCaption(v); }
bool Cls2004ListaObjecto::TemBorders() const { return coluna().Visible(); }
// The column's visible flag stands for the contour alone. Whether the object itself is shown is
// the matter of Visivel.
void Cls2004ListaObjecto::setTemBorders(bool v) { coluna().setVisible(v); }

// --- style properties

qx::grid::OleColor Cls2004ListaObjecto::CorFundo() const { return estilo().BackColor(); }
// The colour and Transparente are stored apart, so changing one leaves the other as it was, and a
// transparent object still keeps its background colour.
void Cls2004ListaObjecto::setCorFundo(qx::grid::OleColor v) { estilo().setBackColor(v); }
qx::grid::OleColor Cls2004ListaObjecto::Cor() const { return estilo().ForeColor(); }
void Cls2004ListaObjecto::setCor(qx::grid::OleColor v) { estilo().setForeColor(v); }

namespace {
// Changes one attribute of the style's font by reading the font into a local, altering it and
// setting the whole font again. The setFont call is what makes the change reach the style; without
// it only the local would change. Turning bold on in an Arial 10 font therefore keeps the name and
// the size.
template <typename F> void mudarLetra(qx::grid::GridFormatStyle& s, F&& mudar) {
  qx::grid::FontSpec f = s.Font();
  mudar(f);
  s.setFont(f);
}
} // namespace

bool Cls2004ListaObjecto::LetraBold() const { return estilo().Font().bold; }
void Cls2004ListaObjecto::setLetraBold(bool v) { mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.setBold(v); }); }
short Cls2004ListaObjecto::LetraCharset() const { return short(estilo().Font().charset); }
void Cls2004ListaObjecto::setLetraCharset(short v) { mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.charset = v; }); }
bool Cls2004ListaObjecto::LetraItalic() const { return estilo().Font().italic; }
void Cls2004ListaObjecto::setLetraItalic(bool v) { mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.italic = v; }); }
QString Cls2004ListaObjecto::LetraName() const { return estilo().Font().name; }
void Cls2004ListaObjecto::setLetraName(const QString& v) { mudarLetra(estilo(), [&v](qx::grid::FontSpec& f) { f.name = v; }); }
// Currency has four decimals, enough to hold sizes such as 8.25 exactly.
qx::vb::Currency Cls2004ListaObjecto::LetraSize() const { return qx::vb::Currency::FromDouble(estilo().Font().size); }
void Cls2004ListaObjecto::setLetraSize(qx::vb::Currency v) {
  mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.setSize(v.ToDouble()); });
}
bool Cls2004ListaObjecto::LetraStrikethru() const { return estilo().Font().strikethrough; }
void Cls2004ListaObjecto::setLetraStrikethru(bool v) {
  mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.strikethrough = v; });
}
bool Cls2004ListaObjecto::LetraUnderline() const { return estilo().Font().underline; }
void Cls2004ListaObjecto::setLetraUnderline(bool v) {
  mudarLetra(estilo(), [v](qx::grid::FontSpec& f) { f.underline = v; });
}

// --- dimensions: every get reads the grid anew

float Cls2004ListaObjecto::Topo() const { lerDimensoes(); return m_dimensoes[0]; }
// The field numbers given to WriteDimensoesCampo count from 1, while m_dimensoes counts from 0:
// top is 1 and [0], left 2 and [1], width 3 and [2], height 4 and [3]. Keep both sides in this
// order. The getters call lerDimensoes first because the buffer may still hold the values of the
// object bound before.
void Cls2004ListaObjecto::setTopo(float v) { WriteDimensoesCampo(1, v); }
float Cls2004ListaObjecto::Esquerda() const { lerDimensoes(); return m_dimensoes[1]; }
void Cls2004ListaObjecto::setEsquerda(float v) { WriteDimensoesCampo(2, v); }
float Cls2004ListaObjecto::Largura() const { lerDimensoes(); return m_dimensoes[2]; }
void Cls2004ListaObjecto::setLargura(float v) { WriteDimensoesCampo(3, v); }
float Cls2004ListaObjecto::Altura() const { lerDimensoes(); return m_dimensoes[3]; }
void Cls2004ListaObjecto::setAltura(float v) { WriteDimensoesCampo(4, v); }
