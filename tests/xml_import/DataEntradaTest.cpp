#include "BancoDemo.h"

#include "hostdb/ImportacaoXmlDemoData.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/rtl/DateTime.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace {

// The demo's NF-e 30105 on the mapping form, as "&Gerar Nota Entrada" shows it.
std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> FormularioDemo(const QString& xml)
{
    auto f = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>();
    TDeParaMotor& m = f->Motor;
    m.XMLDocument1 = xml;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = u"SP"_s;
    m.nChaveAcesso = hostdb::chaveDemoImportacaoXml(u"60746948000112"_s, 55, 30105);
    m.nEspecie = u"NFE"_s;
    m.codigo_fornecedor = 102;
    m.ExecutaWS(u"NFE"_s);
    return f;
}

} // namespace

// A date that does not exist, typed into "Data Entrada" and left with Tab:
// the clerk is told, the text stays for correcting and the focus with it.
TEST_F(BancoDemoTest, AnImpossibleEntryDateIsToldAndStaysInTheEdit)
{
    auto f = FormularioDemo(
        Valor("SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE ID_MDECONSULTARETORNO = 24"));
    ui::testing::DialogScript script;
    script
        .expect(u"Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os "
                u"títulos para adicionar na Nota Entrada?"_s)
        .answer(ui::mrNo);
    f->show();
    QApplication::setActiveWindow(f.get());
    f->edt_Data->setFocus();
    f->edt_Data->setCursorPosition(0);
    QTest::keyClicks(f->edt_Data, u"31022026"_s);
    ASSERT_EQ(f->edt_Data->text(), u"31/02/2026"_s);
    QTest::keyClick(f->edt_Data, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(errors, QStringList{u"'31/02/2026' não é uma data válida"_s});
    EXPECT_EQ(f->edt_Data->text(), u"31/02/2026"_s);
    EXPECT_TRUE(f->edt_Data->hasFocus());
    EXPECT_TRUE(f->Motor.DataEntrada.isNull());

    // Corrected, the date is taken.
    errors.clear();
    f->edt_Data->selectAll();
    QTest::keyClicks(f->edt_Data, u"28022026"_s);
    QTest::keyClick(f->edt_Data, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(f->Motor.DataEntrada.toDateTime(), rtl::FromQDate(QDate(2026, 2, 28)));
    EXPECT_EQ(script.pending(), 0u);
    f.reset();
}
