/*
 * Opens the document manager on a demo NF-e through Ex_Gerenciador_eDoc and follows two buttons to
 * their output: the documents button to a preview, the receipts button to the direct printer. The
 * handlers are nested and run inside that one call, where they fill vias and impressos; most
 * expectations on the output come after it returns. The direct printer is replaced by a collector
 * for the length of the call.
 */
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Impressao_Comprovantes.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include <QCheckBox>
#include <QPushButton>

#include <variant>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

using DemoDocumentosNativoTest = DemoNativoFixture;

// The host's "NF-e 7101 da filial Curitiba (componentes)": its documents
// preview the pallet voucher, its receipts print the delivery receipt (a
// note without an order: the receipt failed on its empty order).
TEST_F(DemoDocumentosNativoTest, DocumentosEComprovantesDaNFe7101)
{
    std::vector<report::Document> impressos;
    const TImpressoraDireta anterior =
        DefineImpressoraDireta([&](const report::Document& d) { impressos.push_back(d); });
    ui::testing::DialogScript script;
    QStringList vias;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        // Each inner form is queued just before the click that opens it: the preview ahead of the
        // documents button, the options form ahead of the receipts button.
        script.expectForm<TF_Preview>([&](TF_Preview&) {
            // The rows are read from the query behind the report while the preview is up, not from
            // the drawn page. Each gives the copy's label, a space and the pallet quantity, as in
            // "1º Via: Cliente 12".
            db::Query& pallet = t.relatoriosDocumentos().Q_ValePallet;
            for (pallet.First(); !pallet.Eof(); pallet.Next())
                vias << pallet.FieldByName(u"VIA"_s).AsString() + u' ' +
                            pallet.FieldByName(u"QUANTIDADE_PALLET"_s).AsString();
            return ui::mrOk;
        });
        EXPECT_TRUE(t.btnDocumentos->isEnabled());
        EXPECT_TRUE(t.btnDocumentos->isVisible());
        t.btnDocumentos->click();
        script.expectForm<TF_eDoc_Impressao_Comprovantes>([](TF_eDoc_Impressao_Comprovantes& o) {
            o.cbxComprovanteEntrega->setChecked(true);
            o.cbxRelacaoCanhotos->setChecked(false);
            o.B_ImprimeClick(&o);
            return ui::mrNone;
        });
        t.btnComprovante->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    // Put back before the first ASSERT, which would leave the function early. The collector refers
    // to the local impressos, so a later print would otherwise write to a destroyed vector.
    DefineImpressoraDireta(anterior);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Two copies for the client and two for the carrier, each with the full 12 pallets: the
    // quantity is repeated, not divided among them.
    EXPECT_EQ(vias, (QStringList{u"1º Via: Cliente 12"_s, u"2º Via: Cliente 12"_s,
                                 u"1º Via: Transportadora 12"_s, u"2º Via: Transportadora 12"_s}));
    ASSERT_EQ(impressos.size(), 1u);
    // One page of two lines, in its two copies.
    ASSERT_EQ(impressos[0].pageCount(), 2);
    // Index 1 is the second copy. The texts are kept in the order of the page's items, which the
    // slice by position further down depends on.
    QStringList textos;
    for (const report::PageItem& item : impressos[0].pages[1].items)
        if (const auto* t = std::get_if<report::TextItem>(&item))
            textos << t->text;
    EXPECT_TRUE(textos.contains(u"2a. Via"_s));
    EXPECT_TRUE(textos.contains(u"PICANHA BOVINA RESFRIADA"_s)) << textos.join(u'|').toStdString();
    // The NF-e's two lines by the kilo, and its 3.480,00 under them.
    const qsizetype itens = textos.indexOf(u"Itens"_s);
    // Without the label indexOf gives -1 and the slice would start at -17, so the test stops here
    // instead.
    ASSERT_GE(itens, 0);
    // Each line is 8 texts, so two lines start 16 before "Itens"; that label and its four totals
    // bring the slice to 21. The figures agree: 120 kg x 14,50 and 60 kg x 29,00 are 1.740,00
    // each, which makes 180 kg and 3.480,00. A column added to the receipt changes both 16 and 21.
    EXPECT_EQ(textos.mid(itens - 16, 21), (QStringList{u"1"_s,       u"CONTRAFILE BOVINO RESFRIADO"_s,
                                                       u"1"_s,       u"120,000"_s,
                                                       u"KG"_s,      u"14,50"_s,
                                                       u"0,00"_s,    u"1.740,00"_s,
                                                       u"2"_s,       u"PICANHA BOVINA RESFRIADA"_s,
                                                       u"1"_s,       u"60,000"_s,
                                                       u"KG"_s,      u"29,00"_s,
                                                       u"0,00"_s,    u"1.740,00"_s,
                                                       u"Itens"_s,   u"2"_s,
                                                       u"2"_s,       u"180,000"_s,
                                                       u"3.480,00"_s}));
}

} // namespace
