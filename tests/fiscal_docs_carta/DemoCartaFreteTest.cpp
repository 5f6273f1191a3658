#include "DemoGerenciadorFixture.h"

#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/report/Document.h"
#include "platform/ui/ConfirmCheckDialog.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <variant>

namespace {

using namespace Qt::StringLiterals;

// The demo database as the host builds it; CT-e 803 of trip 9150 has the
// demo's freight letter.
class DemoCartaFreteTest : public DemoGerenciadorFixture {
protected:
    QStringList Textos(int documento)
    {
        QStringList r;
        for (const report::PageItem& item : impressos.at(documento).pages.at(0).items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                r << t->text;
        return r;
    }
    // "Documentos" of the CT-e shown, the freight letter printed.
    void ImprimeCarta(ui::testing::DialogScript& script, TF_eDoc& t,
                      const std::function<void()>& pergunta = {})
    {
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            EXPECT_TRUE(d.chkCartaFrete->isChecked());
            for (QCheckBox* outro : {d.chkAbastecimento, d.chkContrato, d.chkDeclaracao})
                outro->setChecked(false);
            if (pergunta)
                pergunta();
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentosClick(t.btnDocumentos);
    }
};

TEST_F(DemoCartaFreteTest, CartaDoCTe803ImpressaEReimpressaPeloMenuDoHost)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        EXPECT_EQ(lista.FieldByName(u"NUMERO_DOCUMENTO"_s).AsInteger(), 803);
        lista.Edit();
        lista.FieldByName(u"SEL"_s).SetAsInteger(1);
        lista.Post();
        ImprimeCarta(script, t);
        // Printed before: the demo user may choose a real second copy.
        ImprimeCarta(script, t, [&] {
            script.expectForm<ui::ConfirmCheckDialog>([](ui::ConfirmCheckDialog& d) {
                EXPECT_EQ(d.text(), u"Carta Frete  Nº [1803] já impressa.\rDeseja reimprimir?"_s);
                return ui::mrYes;
            });
        });
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, 9103);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 2u);
    const QStringList t = Textos(0);
    for (const QString& esperado : {u"0000000001803"_s, u"Transportes Parceiro Demo Ltda"_s, u"KRD2A50"_s,
                                    u"Cavalo mecânico 6x4"_s, u"1.128,38"_s})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(t.contains(u"Sem Valor"_s));
    EXPECT_EQ(Textos(1).count(u"Sem Valor"_s), 3);
    EXPECT_EQ(teste::valor(*banco, u"SELECT COUNT(*) FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s), u"1"_s);
    EXPECT_EQ(
        teste::valor(*banco,
                     u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 9103"_s),
        u"1"_s);
}

} // namespace
