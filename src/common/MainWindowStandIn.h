#pragma once
#include <QMap>
#include <QStringList>
#include <QWidget>

#include "common/MainWindowServices.h"
#include "platform/desktop/ImageList.h"

// A main window for tests (and for running a window on its own): a plain widget with the program's
// image lists, a toolbar flag, the Tag counter and the status panels; it records what is asked of it.
// It registers itself when created and unregisters when destroyed.
class MainWindowStandIn : public MainWindowServices {
public:
  MainWindowStandIn();
  ~MainWindowStandIn() override;

  QWidget* Window() override { return &widget; }
  const qx::desktop::ImageList& ListaImgGlobal() override { return listaImgGlobal; }
  const qx::desktop::ImageList& BarImgGlobal() override { return barImgGlobal; }
  bool ToolbarVisible() override { return toolbarVisible; }
  void setToolbarVisible(bool visible) override { toolbarVisible = visible; }
  QString Tag() override { return tag; }
  void setTag(const QString& t) override { tag = t; }
  void setStatusPanel(const QString& key, const QString& text) override { statusPanels[key] = text; }
  void GerarTabListagens(const QString& sCurrentDataBase, int nTab) override;
  void AbrirFicheiroAcesso(const QString& nomeBD) override { ficheirosAcesso << nomeBD; }
  qx::grid::GridLayout* Carrier() override { return carrier; }
  void AjustaMenus(bool bOp) override { ajustaMenus << bOp; }

  // The keys of the program-wide image lists of the main window.
  static QStringList ChavesListaImgGlobal();
  static QStringList ChavesBarImgGlobal();

  QWidget widget;
  qx::desktop::ImageList listaImgGlobal;
  qx::desktop::ImageList barImgGlobal;
  bool toolbarVisible = true;
  QString tag;
  QMap<QString, QString> statusPanels;
  QStringList tabListagens;          // "database|nTab" of each call
  QStringList ficheirosAcesso;
  QList<bool> ajustaMenus;
  qx::grid::GridLayout* carrier = nullptr;

private:
  MainWindowServices* m_previous = nullptr;
};
