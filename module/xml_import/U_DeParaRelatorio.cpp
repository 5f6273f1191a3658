#include "module/xml_import/U_DeParaRelatorio.h"

#include "platform/report/Controls.h"
#include "platform/report/Report.h"

void ColunasRelatorio(report::Report& Relatorio, std::initializer_list<TColunaRelatorio> Colunas,
                      double linha)
{
    report::Band& titulos =
        Relatorio.addBand(report::BandType::ColumnHeader, QStringLiteral("ppColumnHeader"), linha);
    report::Band& detalhe =
        Relatorio.addBand(report::BandType::Detail, QStringLiteral("ppDetailBand1"), linha);
    double x = 0;
    for (const TColunaRelatorio& c : Colunas) {
        const QString campo = QString::fromUtf16(c.campo);
        auto& rotulo = titulos.add<report::Label>(QStringLiteral("lbl_") + campo, {x, 0, c.largura, linha});
        rotulo.text = QString::fromUtf16(c.rotulo);
        auto& dado = detalhe.add<report::DataText>(QStringLiteral("txt_") + campo, {x, 0, c.largura, linha});
        dado.field = campo;
        x += c.largura;
    }
}
