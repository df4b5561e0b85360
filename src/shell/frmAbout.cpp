/*
 * Builds a fixed-size about box entirely in its constructor, from the application identity, the
 * server configuration and the stored settings. The texts are read once, so a connection made or
 * lost while the box is open does not show in it. Afterwards its own code just keeps the current
 * help file in step with activation.
 */
#include "shell/frmAbout.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Principal.h"
#include "platform/desktop/Help.h"
#include "platform/desktop/ImageList.h"
#include "platform/desktop/SettingsStore.h"

frmAbout::frmAbout(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName("frmAbout");
  setWindowTitle("Acerca de ...");
  setModal(true);

  auto* principal = new QHBoxLayout(this);
  auto* icone = new QLabel(this);
  icone->setPixmap(qx::desktop::ThemeIcon("network-server").pixmap(64, 64));
  icone->setAlignment(Qt::AlignTop);
  principal->addWidget(icone);

  auto* coluna = new QVBoxLayout;
  principal->addLayout(coluna);
  lblTitulo = new QLabel(Principal::Aplicacao.AppTitulo(), this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setStyleSheet("font-size: 13pt; font-weight: bold;");
  coluna->addWidget(lblTitulo);

  lblversion = new QLabel(this);
  lblversion->setObjectName("lblversion");
  lblversion->setWordWrap(true);
  lblversion->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Versao is shown only while the configuration reports a live server; otherwise the label says
  // there is no connection.
  lblversion->setText(Principal::Configuracao.ServerON() ? Principal::Configuracao.Versao()
                                                         : QStringLiteral(" Sem ligação a servidor de Microsoft SQL Server"));
  coluna->addWidget(lblversion);

  // The maker: its name and the line of the company; its address, web page, support e-mail and
  // credit line come from the settings (section "Fabricante"), which the product's owner fills.
  QStringList linhas{QStringLiteral("<b>Valdrakoni</b>"), QStringLiteral("Vizoravi do Vivavavivu Lda")};
  // A missing or blank setting adds no line, so the maker's block has no gaps.
  for (const char* chave : {"Morada", "Web", "Email"}) {
    const QString v = qx::desktop::GetSetting("Fabricante", chave, QString()).toString().trimmed();
    // The label is rich text, so a setting is escaped to keep characters such as < or & from being
    // taken as markup.
    if (!v.isEmpty()) linhas << v.toHtmlEscaped();
  }
  const QString creditos = qx::desktop::GetSetting("Fabricante", "Creditos", QString()).toString().trimmed();
  if (!creditos.isEmpty()) linhas << QStringLiteral("<br>Desenvolvido por<br>") + creditos.toHtmlEscaped();
  lblFabricante = new QLabel(linhas.join("<br>"), this);
  lblFabricante->setObjectName("lblFabricante");
  lblFabricante->setTextFormat(Qt::RichText);
  coluna->addSpacing(12);
  coluna->addWidget(lblFabricante);
  coluna->addStretch();

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  cmdOK = new QPushButton("OK", this);
  cmdOK->setObjectName("cmdOK");
  cmdOK->setDefault(true);
  botoes->addWidget(cmdOK);
  coluna->addLayout(botoes);
  // OK is the default and the cancel button.
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  setMinimumWidth(460);
  // Taken last, when the labels hold their texts: the size hint then covers them, with 460 pixels
  // as the least width.
  setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void frmAbout::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both on gaining and on losing activation; the second test keeps just the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    qx::desktop::SetCurrentHelpFile(Principal::FicheiroAjuda);
}
