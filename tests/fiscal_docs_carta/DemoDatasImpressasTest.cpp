/*
 * Drives the manager's print buttons through scripted dialogs and checks that the resulting texts
 * hold real dates. Two tests copy the texts out of the preview window while it is open, because
 * the preview belongs to the dialog; the fuel-order test reads what the fixture's direct printer
 * collected in impressos. Each dialog's expectation is queued before the click that opens it, and
 * the checks run once Ex_Gerenciador_eDoc has returned and the callbacks have filled the local
 * lists.
 */
#include "DemoGerenciadorFixture.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The dates the demo's prints show are dates, never day numbers.
class DemoDatasImpressasTest : public DemoGerenciadorFixture {
protected:
    // Texts that are a day number ("46373", "46375,5117708333").
    static QStringList DiasComoNumero(const QStringList& textos)
    {
        // Matches a whole number from 40000 to 49999, with or without decimals after a comma. The
        // word boundaries keep longer digit runs out: 46373 matches, 110042490114 does not. A demo
        // text that holds another five-digit number starting with 4 would also be reported.
        static const QRegularExpression dia(u"\\b4\\d{4}(,\\d+)?\\b"_s);
        return textos.filter(dia);
    }
};

// "Preview" of the typing NF-e 5502: the conference copy shows its exit date
// as the date it is.
TEST_F(DemoDatasImpressasTest, ConferenciaDaNFe5502MostraADataDeSaida)
{
    const QString saida =
        teste::valor(*banco, u"SELECT TO_CHAR(TO_DATE(DATA_SAIDA_ENTRADA, 'YYYY-MM-DD'), "
                             u"'DD/MM/YYYY') FROM KORDA_NFE.VW_NFE2 WHERE ID_NOTA_FISCAL = 9002"_s);
    // The shape is checked first so that an empty or differently formatted query result ends the
    // test here instead of becoming the text searched for below.
    ASSERT_TRUE(QRegularExpression(u"^\\d\\d/\\d\\d/\\d{4}$"_s).match(saida).hasMatch())
        << saida.toStdString();
    ui::testing::DialogScript script;
    QStringList textos;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        // Queued from inside the manager's callback because the click below opens the preview
        // while the manager is still on screen.
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            QCoreApplication::processEvents();
            // NumEdit1Enter is called only if Executed is still false after the pending events
            // have run. Without a document textos stays empty, and the caption check after the
            // manager closes fails with index -1.
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            if (p.ppViewer1->document())
                textos = report::testing::pageTexts(*p.ppViewer1->document(), 0);
            return ui::mrCancel;
        });
        t.btnPreview->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9002);
    EXPECT_EQ(script.pending(), 0u);
    const qsizetype rotulo = textos.indexOf(u"DATA DE SAÍDA/ENTRADA"_s);
    ASSERT_GE(rotulo, 0) << textos.join(u'|').toStdString();
    EXPECT_TRUE(textos.contains(saida)) << textos.join(u'|').toStdString();
    EXPECT_EQ(DiasComoNumero(textos), QStringList());
}

// "Documentos" of trip 9150's authorised CT-e 803 with the fuel orders:
// each order is dated today.
TEST_F(DemoDatasImpressasTest, OrdemDeAbastecimentoDaViagem9150Datada)
{
    const QString hoje = rtl::FormatDateTime(u"dd/mm/yyyy"_s, rtl::Now());
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        db::Query& lista = t.nucleo().Q_Viagem();
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            // The comparison gives 1 for number 803 and 0 for the others, so each row is written
            // and a mark left on another document is removed.
            lista.FieldByName(u"SEL"_s).SetAsInteger(lista.FieldByName(u"NUMERO_DOCUMENTO"_s).AsInteger() ==
                                                     803);
            lista.Post();
        }
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            for (QCheckBox* outro : {d.chkCartaFrete, d.chkContrato, d.chkDeclaracao})
                outro->setChecked(false);
            d.chkAbastecimento->setChecked(true);
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentosClick(t.btnDocumentos);
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(4, 9150);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 1u);
    QStringList textos;
    // The orders are spread over pages, so the texts of all pages are joined before counting.
    for (int pagina = 0; pagina < impressos[0].pageCount(); ++pagina)
        textos += report::testing::pageTexts(impressos[0], pagina);
    const qsizetype rotulo = textos.indexOf(u"DATA:"_s);
    ASSERT_GE(rotulo, 0) << textos.join(u'|').toStdString();
    // The pattern is anchored at the start only, since a time follows the date in the same text.
    // Two matches are expected, one for each order of the trip.
    EXPECT_EQ(textos.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(hoje))).size(), 2)
        << textos.join(u'|').toStdString();
    EXPECT_EQ(DiasComoNumero(textos), QStringList());
}

// "Documentos" of NF-e 5501: its bill is dated as issued with the invoice and
// drawn on the NF-e's recipient.
TEST_F(DemoDatasImpressasTest, DuplicataDaNFe5501DatadaEContraODestinatario)
{
    ui::testing::DialogScript script;
    std::vector<QStringList> paginas;
    std::vector<std::string> cortados;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        // One click leads to two previews, one after the other. Both are queued beforehand, and
        // paginas keeps their order: index 0 is the bill, index 1 the stub list.
        for (int i = 0; i < 2; ++i)
            script.expectForm<TF_Preview>([&](TF_Preview& p) {
                QCoreApplication::processEvents();
                if (!p.Executed)
                    p.NumEdit1Enter(&p);
                if (p.ppViewer1->document()) {
                    paginas.push_back(report::testing::pageTexts(*p.ppViewer1->document(), 0));
                    cortados.push_back(report::testing::clippedTexts(*p.ppViewer1->document(), 0));
                }
                return ui::mrCancel;
            });
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9001);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(paginas.size(), 2u);
    // The bill and the stub list with every caption whole.
    EXPECT_EQ(cortados, std::vector<std::string>(2));
    const QStringList& duplicata = paginas[0];
    // Returns the text that follows a caption in page order. If the caption is absent or comes
    // last, the result is a marker such as "(sem Cep:)", so the comparison fails with the
    // caption's name and no index runs past the end.
    const auto depois = [&](const QString& rotulo) {
        const qsizetype i = duplicata.indexOf(rotulo);
        return i >= 0 && i + 1 < duplicata.size() ? duplicata[i + 1] : u"(sem "_s + rotulo + u')';
    };
    // Subtracting 2 from the current time goes back two days, so the expected issue date moves
    // with the day of the run.
    EXPECT_EQ(depois(u"DATA DE EMISSÃO:"_s), rtl::FormatDateTime(u"dd/mm/yyyy"_s, rtl::Now() - 2));
    const QString destinatario = teste::valor(
        *banco, u"SELECT E.NOME FROM KORDA_NFE.NOTA_FISCAL N JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
                u"N.ID_ENTIDADE_DEST WHERE N.ID_NOTA_FISCAL = 9001"_s);
    // Pinning the name first means that an empty query result cannot pass as a match with the
    // printed text.
    EXPECT_EQ(destinatario, u"SUPERMERCADO CENTRAL LTDA"_s);
    EXPECT_EQ(depois(u"Nome Sacado:"_s), destinatario);
    EXPECT_EQ(QStringList({depois(u"Endereço:"_s), depois(u"Município:"_s), depois(u"Cep:"_s)}),
              QStringList({u"AV. AFONSO PENA 3200"_s, u"CAMPO GRANDE"_s, u"79002-074"_s}));
}

} // namespace
