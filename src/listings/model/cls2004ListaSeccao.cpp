/*
 * Gives a page section access to its bound band control and resets it to the defaults for its
 * number. The name, height and visibility go through controlo(), which fails when no band is
 * bound, so setObjecto must come before Incializa.
 */
#include "listings/model/cls2004ListaSeccao.h"

#include "listings/model/ErrosModelo.h"

QString cls2004ListaSeccao::NomeSeccao(int numero) {
  static const char* const nomes[] = {
      "Cabeçalho de Listagem", "Cabeçálho de Página", "1º Grupo",           "2º Grupo",
      "3º Grupo",              "Detalhes",            "Roda-Pé do 3º Grupo", "Roda-Pé do 2º Grupo",
      "Roda-Pé do 1º Grupo",   "Roda-Pé da Página",   "Roda-Pé da Listagem",
  };
  // Keeps the index inside the eleven names: 10 gives the last one, 11 and -1 give an empty
  // string.
  if (numero < 0 || numero > 10) return {};
  return QString::fromUtf8(nomes[numero]);
}

IControloBanda& cls2004ListaSeccao::controlo() const {
  if (!m_Objecto) ErrosModelo::FaltaObjecto();
  return *m_Objecto;
}

int cls2004ListaSeccao::Numero() const { return controlo().Index(); }

QString cls2004ListaSeccao::nome() const { return controlo().ToolTipText(); }
void cls2004ListaSeccao::setNome(const QString& v) { controlo().setToolTipText(v); }

float cls2004ListaSeccao::Altura() const { return controlo().Height(); }
void cls2004ListaSeccao::setAltura(float v) { controlo().setHeight(v); }

bool cls2004ListaSeccao::Visivel() const { return controlo().Visible(); }
void cls2004ListaSeccao::setVisivel(bool v) { controlo().setVisible(v); }

void cls2004ListaSeccao::Incializa() {
  const int n = Numero();  // fails before anything changes when no band is bound
  setNome(NomeSeccao(n));
  m_PodeCrescer = true;
  m_SaltoPagina = 0;
  // Only the page bands (1 and 9) and the detail (5) start visible: 1 gets height 1000, 5 gets
  // 500, and 0 is hidden at 500.
  const bool paginas = n == 1 || n == 9;
  setVisivel(paginas || n == 5);
  setAltura(paginas ? 1000 : 500);
  // True just for the group headers (2 to 4) and group footers (6 to 8).
  m_Colunas = (n >= 2 && n <= 4) || (n >= 6 && n <= 8);
  m_NumeroColunas = 1;
  m_DireccaoColunas = 0;
  m_EspacoColunas = 0;
  m_SaltoColuna = 0;
  m_campo.clear();
  m_ManterJunto = false;
  m_GrupoJunto = 0;
  m_Repetir = 0;
  m_Seguidos = false;
}
