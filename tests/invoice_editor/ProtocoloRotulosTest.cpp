/*
 * Measures report texts against the width of the boxes that hold them, without printing. Fixed
 * labels are measured straight from the report's bands; database texts are measured inside the
 * preview handler, while the protocol's query has its row. Both passes add what doesn't fit to one
 * list, which must end up empty, and the address lines read from the query are compared with the
 * demo data loaded at the start.
 */
#include "../invoice_titulos/TitulosFixture.h"

#include "hostdb/FornecedorEnderecoDemoData.h"
#include "module/framework/U_Preview.h"
#include "module/invoice_editor/U_Nota_Entrada_Protocolo.h"
#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QImage>

// Every caption of the protocol fits its box at the report's 96 dots per
// inch ("Empresa Local" was cut to "Empresa Loca"), and the supplier's
// address prints as the demo registers it, whole in its box, as does a
// bank's name ("BARUERI - S", "237 - BANCO BRADESCO S" were cut).
TEST_F(TitulosTest, ProtocoloMostraRotulosInteirosEOEnderecoDoFornecedor)
{
    hostdb::fillFornecedorEnderecoDemoData(*banco);
    ui::testing::DialogScript script;
    QStringList cortados, endereco;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        report::Report& r = f.Protocolo->ppProtocolo;
        // Nothing is drawn on this image; it only gives the font metrics a resolution. 3780 dots
        // per metre x 0.0254 = 96 dots per inch.
        QImage tela(1, 1, QImage::Format_RGB32);
        tela.setDotsPerMeterX(3780);
        tela.setDotsPerMeterY(3780);
        for (report::Band* b : r.bands())
            for (const auto& c : b->controls())
                if (const auto* l = dynamic_cast<const report::Label*>(c.get())) {
                    // A control without a font of its own is measured with the report's.
                    const QFontMetricsF m(l->font.value_or(r.font), &tela);
                    if (m.horizontalAdvance(l->text) > l->width)
                        cortados << l->text + u" "_s + QString::number(m.horizontalAdvance(l->text)) +
                                        u"/"_s + QString::number(l->width);
                }
        // Registered before the click below, which is what opens the preview; the handler runs
        // during that click.
        script.expectForm<TF_Preview>([&](TF_Preview&) {
            db::Query& q = f.Protocolo->Q_Protocolo;
            endereco << q.FieldByName(u"ENDERECO_FORNECEDOR1"_s).AsString()
                     << q.FieldByName(u"ENDERECO_FORNECEDOR2"_s).AsString();
            // The address is measured as the query returns it, the bank name as a fixed text, so
            // its width is checked whether or not this supplier has a bank.
            const std::pair<const char16_t*, QString> valores[] = {
                {u"ENDERECO_FORNECEDOR2", q.FieldByName(u"ENDERECO_FORNECEDOR2"_s).AsString()},
                {u"BANCO_FAV", u"237 - BANCO BRADESCO S.A."_s}};
            for (report::Band* b : r.bands())
                for (const auto& c : b->controls())
                    if (const auto* t = dynamic_cast<const report::DataText*>(c.get()))
                        for (const auto& [campo, texto] : valores)
                            if (t->field == QStringView(campo) &&
                                QFontMetricsF(t->font.value_or(r.font), &tela).horizontalAdvance(texto) >
                                    t->width)
                                cortados << texto;
            return ui::mrCancel;
        });
        f.Protocolo->btnProtocoloClick();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Comparing the joined text makes a failure show every cut entry; a label also carries its two
    // widths, needed/available.
    EXPECT_EQ(cortados.join(u" | "_s).toStdString(), "");
    EXPECT_EQ(endereco, (QStringList{u"AVENIDA DAS NACOES, 3350"_s,
                                     u"CEP 06460-040 - JARDIM INDUSTRIAL - BARUERI - SP"_s}));
}
