#pragma once
// "Propriedades da Listagem v3 r1.0": the dialog in which the descriptive properties of one listing
// are edited: its copyright line, author and notes, the two edit flags, the two switches of the
// filter screen, the format version, and its three pictures (icon, image and logo), which live in the
// listing's design grid as the pictures of the format styles "ICON", "IMAGEM" and "LOGO". The dialog
// writes nothing to the database: its callers store what it changed.
//
// How a caller uses it: create it, set m_grid and m_Lista, show it modally (exec), read bOk, let it
// go. OK writes every property of the dialog into m_Lista and the three picture styles into m_grid;
// "Fechar" and the close box change neither.

#include <QDialog>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class cls2004ListaProp;
namespace qx::grid {
class GridLayout;
}

class frm2004ListaValidar : public QDialog {
  Q_OBJECT
public:
  explicit frm2004ListaValidar(QWidget* parent = nullptr);

  // ---- the caller's fields ----
  qx::grid::GridLayout* m_grid = nullptr;
  cls2004ListaProp* m_Lista = nullptr;
  bool bOk = false;

  // The keys of the stock pictures, in their lists' order.
  static QStringList ChavesIcones();   // 7
  static QStringList ChavesImagens();  // 8

  // The load: the picture lists and the version list, then the properties.
  void IniciarPropriedades();
  void LerPropriedades();
  // A picture from a file: 1 the icon, 2 the image, 3 the logo.
  void EscolherImagem(int tipo);
  // OK.
  void GravarPropriedades();
  void RemoverImagens();
  int exec() override;

  // The stock pictures by key.
  static QPixmap ImagemIcone(const QString& chave);
  static QPixmap ImagemLista(const QString& chave);
  // The placeholder pictures the dialog shows where a listing has none.
  static QPixmap IconePadrao();
  static QPixmap ImagemPadrao();
  static QPixmap LogoPadrao();

  QLabel* LblTitulo = nullptr;
  QLineEdit* EcrTxt0 = nullptr;        // " Copyright"
  QLineEdit* EcrTxt1 = nullptr;        // " Autor "
  QPlainTextEdit* EcrTxt2 = nullptr;   // " Notas "
  QCheckBox* chkEdit = nullptr;
  QCheckBox* chkSQL = nullptr;
  QCheckBox* ChkAutoVer = nullptr;
  QCheckBox* ChkAutoVerDisable = nullptr;
  QComboBox* ListVersao = nullptr;
  QLabel* LblFundoIcon = nullptr;
  QLabel* ImgIcon = nullptr;
  QCheckBox* chkIcon = nullptr;
  QComboBox* ListaIcons = nullptr;
  QPushButton* btIcon = nullptr;
  QLabel* lblFundoImg = nullptr;
  QLabel* ImgLis = nullptr;
  QCheckBox* chkImg = nullptr;
  QPushButton* btImg = nullptr;
  QPushButton* btList = nullptr;
  QComboBox* ListaImagens = nullptr;
  QLabel* lblFundoLogo = nullptr;
  QLabel* ImgLogo = nullptr;
  QCheckBox* ChkLogo = nullptr;
  QPushButton* btLogo = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void marcar(QCheckBox* caixa, QLabel* imagem, const QPixmap& copia, QWidget* fundo);
  bool m_carregada = false;
  QPixmap m_copiaIcon, m_copiaLis, m_copiaLogo;
};
