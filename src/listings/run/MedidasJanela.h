#pragma once
// The run windows are laid out in twips, as their designs are: 15 to a screen pixel.
#include <QRect>

namespace MedidasJanela {

constexpr int kTwips = 15;
constexpr int Px(int twips) { return twips / kTwips; }
constexpr QRect Twips(int esquerda, int topo, int largura, int altura) {
  return {Px(esquerda), Px(topo), Px(largura), Px(altura)};
}

} // namespace MedidasJanela
