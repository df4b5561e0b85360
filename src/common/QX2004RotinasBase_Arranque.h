#pragma once
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace QX2004RotinasBase {

// A component the program needs that may be missing from a machine at run time. Its check gives ""
// when the component is present, else what is missing; a check that throws stands for a component
// that cannot even be looked at.
struct ComponenteArranque {
  QString nome;
  std::function<QString()> verificar;
};

// What the start-up check tests: Qt's platform, its JPEG and GIF image readers and its print support,
// and the ODBC driver of the login's data source when unixODBC serves it (the embedded server needs
// none). Tests may add components to the list.
QList<ComponenteArranque>& ComponentesArranque();
// The data source whose driver the check tests ("VALDRAKONI" unless start-up says otherwise).
inline QString OrigemDadosArranque = QStringLiteral("VALDRAKONI");

// The start-up component check: shows frm07OCX, which tests every component; True when all are
// present. A missing component shows its panel, whose "Fechar" gives False; a check that cannot run
// shows "FALHA AO CARREGAR OCX" and gives False. Start-up ends the program on False.
bool VerificarOCX(bool ModoOFF, QWidget* dono = nullptr);

} // namespace QX2004RotinasBase
