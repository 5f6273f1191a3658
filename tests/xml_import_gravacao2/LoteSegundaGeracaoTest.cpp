#include "tests/intake_import/ImportacaoFixture.h"

#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/ui/testing/DialogScript.h"

#include <QToolButton>

namespace {

const QString kChave = u"35251122222222000122570010000003211000003217"_s;

// The Deruv UVa batch's "Importar" on a queued CT-e 2.00: the second
// generation's own save runs without a user, and what stops it is written
// into the queue row.
class LoteSegundaGeracaoTest : public ImportacaoTest {
protected:
    void SetUp() override
    {
        ImportacaoTest::SetUp();
        exec(u"DELETE FROM KORDA_VEN.ITEM_MULTICTE"_s);
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_COMP_CATEGORIA = 2, "
             u"MULTICTE_CONTA_CONTABIL = 310, MULTICTE_OBJETO_CUSTO = NULL WHERE CODIGO_EMPRESA = 1"_s);
        ws->pgPrincipal->setActivePage(ws->tsMultiCte);
        // The freight's own side: its CFOP, and the demo's steel sheet with
        // the situations of the demo item it was bought as.
        const QString uf = scalar(u"SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
        const QString cfop = uf == u"SP" ? u"1353"_s : u"2353"_s;
        exec(u"DELETE FROM KORDA_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = "_s + cfop);
        exec(u"INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
             u"TIPO_NATUREZA) VALUES ("_s +
             cfop + u", 'Frete', 'E', '"_s + (uf == u"SP" ? u"DE"_s : u"FE"_s) + u"')"_s);
        exec(u"DELETE FROM KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"_s);
        exec(u"INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
             u"CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5353, "_s +
             cfop + u", 1)"_s);
        exec(u"INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, "
             u"SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_MATERIAL, UNIDADE_MEDIDA, MATERIAL_DESCRICAO_DE, "
             u"CST_ICMS, "
             u"ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) SELECT "
             u"9901, 1, 1001, M.CODIGO_UNIDADE_MEDIDA, 'FRETE', I.CODIGO_SITUACAO_TRIBUTARIA, 12, "
             u"I.SITUACAO_TRIBUTARIA_IPI, 0, I.SITUACAO_TRIBUTARIA_COFINS, 0, 0 FROM KORDA_MAT.ITEM_ENTRADA "
             u"I, "
             u"KORDA_MAT.MATERIAL M WHERE I.SEQUENCIAL_ITEM_ENTRADA = 800002 AND M.CODIGO_MATERIAL = 1001"_s);
        Fila(u"2.00"_s);
    }

    // The queue's one CT-e, of the given layout.
    void Fila(const QString& versao)
    {
        exec(u"DELETE FROM KORDA_VEN.ITEM_MULTICTE"_s);
        QString xml = documentos::CTe(u"<fat><nFat>321</nFat><vOrig>100.01</vOrig></fat>"_s);
        xml.replace(u"versao=\"4.00\""_s, u"versao=\""_s + versao + u'"');
        db::Params p;
        p.CreateParam(u"K"_s).SetAsString(kChave);
        p.CreateParam(u"X"_s).SetAsMemo(xml);
        banco->Execute(u"INSERT INTO KORDA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, "
                       u"CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_XML, "
                       u"CTE_FINALIZADO) VALUES (1, 1, 321, '1', :K, TRUNC(SYSDATE), 'A', :X, 0)"_s,
                       p);
        ws->btnLocalizaClick(nullptr);
        ASSERT_TRUE(ws->Q_MultiCTE.Locate(u"PROTOCOLO_INTEGRACAO"_s, {rtl::Variant(1)}));
    }
    QString Item()
    {
        return scalar(u"SELECT I.CREDITA_PIS || '|' || I.CREDITA_COFINS || '|' || I.ALIQUOTA_PIS || '|' || "
                      u"I.VALOR_UNITARIO FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_MAT.NOTA_ENTRADA N WHERE "
                      u"I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND N.CHAVE_ACESSO_NFE = '"_s +
                      kChave + u"'"_s);
    }

    QString Erro()
    {
        return scalar(u"SELECT CTE_LOG_ERROS FROM KORDA_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = 1"_s);
    }
    QString Notas()
    {
        return scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '"_s + kChave +
                      u"'"_s);
    }
};

TEST_F(LoteSegundaGeracaoTest, AFailedSaveIsWrittenIntoTheQueueRowAndLeavesNoInvoice)
{
    exec(u"CREATE TRIGGER TITULO_RECUSADO BEFORE INSERT ON KORDA_FIN__TITULO_PAGAR BEGIN SELECT "
         u"RAISE(ABORT, 'ORA-20001: titulo recusado'); END"_s);
    ui::testing::DialogScript script;
    imp->btnImportarMultiCTE->click();
    const QString erro = Erro();
    EXPECT_TRUE(erro.startsWith(u"Importação não realizada!\r\r"_s)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"ORA-20001: titulo recusado"_s)) << erro.toStdString();
    EXPECT_EQ(Notas(), u"0"_s);
    EXPECT_EQ(errors, QStringList()) << "nothing reached the error dialog";
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, nullptr) << "the form is released";

    // Once the database takes it, the next run stores the invoice, clears
    // the row's error and opens no editor. The freight credits PIS/COFINS:
    // the refresh of its unit value runs without the editor's item checks,
    // which would otherwise stop the batch on a dialog of their own.
    exec(u"DROP TRIGGER TITULO_RECUSADO"_s);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(), QString()) << script.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(Notas(), u"1"_s);
    EXPECT_EQ(script.forms(), QStringList());
    EXPECT_EQ(Item(), u"1|1|0|88,01"_s)
        << "PIS/COFINS credited at the parameter's rates, the unit value refreshed net of the ICMS";
}

// A CT-e 1.04 goes through the first generation: its unit values are
// refreshed once the invoice is committed, on that invoice, and the
// workspace's list stays where it was (this form hands nothing over).
TEST_F(LoteSegundaGeracaoTest, TheFirstGenerationRefreshesTheUnitValuesAfterTheCommit)
{
    Fila(u"1.04"_s);
    ws->Q_Nota_Entrada.First();
    const QString antes = ws->Q_Nota_Entrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsString();
    ASSERT_FALSE(antes.isEmpty());
    ui::testing::DialogScript script;
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(), QString()) << script.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(Notas(), u"1"_s);
    EXPECT_EQ(Item(), u"1|1|0|88,01"_s);
    EXPECT_EQ(ws->Q_Nota_Entrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsString(), antes);
    EXPECT_EQ(errors, QStringList());
}

// The demo's queue holds a CT-e of each earlier layout: "Importar Deruv UVa"
// on its row stores it through the form of its generation.
class LoteDemoGeracoesTest : public ImportacaoTest {
protected:
    void SetUp() override
    {
        ImportacaoTest::SetUp();
        ws->pgPrincipal->setActivePage(ws->tsMultiCte);
        ws->btnLocalizaClick(nullptr);
    }
};

TEST_F(LoteDemoGeracoesTest, TheDemosEarlierLayoutsImportThroughTheirForms)
{
    for (const int protocolo : {70004, 70005}) {
        SCOPED_TRACE(protocolo);
        ASSERT_TRUE(ws->Q_MultiCTE.Locate(u"PROTOCOLO_INTEGRACAO"_s, {rtl::Variant(protocolo)}));
        ui::testing::DialogScript script;
        imp->btnImportarMultiCTE->click();
        const QString onde = u" FROM KORDA_VEN.ITEM_MULTICTE Q, KORDA_MAT.NOTA_ENTRADA N, "
                             u"KORDA_MAT.ITEM_ENTRADA I WHERE N.CHAVE_ACESSO_NFE = Q.CTE_CHAVE_ACESSO AND "
                             u"I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND "
                             u"Q.PROTOCOLO_INTEGRACAO = "_s +
                             QString::number(protocolo);
        EXPECT_EQ(
            scalar(u"SELECT CTE_LOG_ERROS FROM KORDA_VEN.ITEM_MULTICTE WHERE PROTOCOLO_INTEGRACAO = "_s +
                   QString::number(protocolo)),
            QString())
            << script.texts().join(u" | "_s).toStdString();
        EXPECT_EQ(scalar(u"SELECT N.ESPECIE || '|' || N.VALOR_TOTAL || '|' || I.CODIGO_MATERIAL || '|' || "
                         u"I.CODIGO_NATUREZA_OPERACAO"_s +
                         onde),
                  u"CTe|1250|1001|2353"_s);
        EXPECT_EQ(errors, QStringList());
    }
}

} // namespace
