#pragma once

#include <QFont>

namespace report {
class ImageControl;
}

// The module's reports print in Arial.
QFont FonteRelatorio(double pontos, bool negrito = false, bool italico = false);

// Loads the company logo into a visible image that has none yet (its tag
// turns 1, so once per report object); a logo that cannot be read leaves
// the image empty.
void CarregaLogotipoUmaVez(report::ImageControl* imagem);
