#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The file loader: the machine's fixed volumes (mount points stand for drives) as a tree of folders
// and files, to pick an existing file (Uso 0 and any other value), name a new file in a folder
// (Uso 1) or pick a folder (Uso 2). The opener sets Uso, shows it modally and reads bSelected,
// NameSelected and DirSelected.
class frmLoadFile : public QDialog {
  Q_OBJECT
public:
  explicit frmLoadFile(QWidget* owner = nullptr);

  short Uso = 0;
  bool bSelected = false;
  QString NameSelected;
  QString DirSelected;

  // For each volume: its root, " - ", its name (the share for a network volume, the label of a
  // ready one) and "<BR>".
  QString ShowDriveList();

  // The roots the tree shows; tests put folders of their own here.
  static QStringList UnidadesTeste;
  static QStringList UnidadesFixas();
  // Whether the disk of a device ("/dev/sdb1") is a removable one, as the kernel's block devices
  // under `pastaSys` say.
  static bool VolumeAmovivel(const QString& dispositivo, const QString& pastaSys = QStringLiteral("/sys"));

  QTreeWidget* TreeFiles;
  QLabel* lblFicheiro;
  QLineEdit* txtFile;
  QLabel* lblUso;
  QLineEdit* TxtNomeCompleto;
  QPushButton* cmdOk;
  QPushButton* cmdCancel;
  QTimer* Timer1;

protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  void carregar();
  void lerUnidades();
  void listarPasta(QTreeWidgetItem* node);
  void limparNome();
  void nomeAlterado();
  void aberto(QTreeWidgetItem* node);
  void fechado(QTreeWidgetItem* node);
  void clicado(QTreeWidgetItem* node);
  bool m_carregado = false;
};
