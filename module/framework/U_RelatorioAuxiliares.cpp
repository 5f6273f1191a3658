#include "module/framework/U_RelatorioAuxiliares.h"

#include "module/framework/U_RotinasGlobais.h"
#include "platform/report/Controls.h"

#include <QImage>

QFont FonteRelatorio(double pontos, bool negrito, bool italico)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    return f;
}

void CarregaLogotipoUmaVez(report::ImageControl* imagem)
{
    if (!imagem || !imagem->visible || imagem->tag != 0)
        return;
    imagem->tag = 1;
    try {
        if (auto logo = LogotipoEmpresa())
            imagem->picture = *logo;
    } catch (const std::exception&) {
    }
}
