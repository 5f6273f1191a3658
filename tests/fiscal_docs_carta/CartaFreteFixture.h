/*
 * Seeds one trip with four freight letters and connects TCartaFrete to the test instead of the
 * manager and the printer. A test fills marcados and prints through carta(), which pulls the
 * ticked CT-e through Selecao and reports button changes into botoes. Printed documents land in
 * impressos through the replaced direct printer, and Registros reads back the prints recorded in
 * the database. SetUp installs the printer before any test prints, and TearDown puts the former
 * one back before the fixture goes away.
 */
#pragma once

#include "tests/fiscal_docs_cte/CTeFixture.h"

#include "hostdb/standins/ExpedicaoStandIns.h"
#include "module/edoc_manager/cte/U_eDoc_ListasCTe.h"
#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/report/Document.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/ui/ConfirmCheckDialog.h"

#include <QCheckBox>

#include <variant>
#include <vector>

// Subcontracted CT-e of trip 5 with their freight letters: CT-e 10 (series
// 1, number 2345: letter 12345, sequence 1), 12 (letter 12, sequence 2) and
// 13 (series 3, number 45: letter 345, sequence 3) hired from TRANSPORTES
// TERCEIRO; CT-e 14 (letter 4) run by the company's own fleet. Letter 1:
// freight 1000, advance 300, others 40; its trip order: insurance 10, toll
// 20, INSS 30, SEST/SENAT 5, IRRF 15.
class CartaFreteTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        CTe(10, QStringLiteral("A"), 2345);
        CTe(12, QStringLiteral("A"), 2);
        CTe(13, QStringLiteral("A"), 45, QStringLiteral("3.00"), 3);
        CTe(14, QStringLiteral("A"), 7);
        // Without a WHERE this sets all CT-e to subcontractor 700, so the UPDATE that moves CT-e
        // 14 to 710 has to come after it.
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 700, TOMADOR_PAPEL = 0, "
                            "REMETENTE_NOME_FANTASIA = 'REMETENTE', EXPEDIDOR_RAZAO_SOCIAL = 'ARMAZEM', "
                            "EXPEDIDOR_ENDERECO = 'RODOVIA 1', RECEBEDOR_RAZAO_SOCIAL = 'PORTO', "
                            "RECEBEDOR_ENDERECO = 'CAIS 2', PRODUTO_PREDOMINANTE = 'SOJA'"));
        exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 710 WHERE ID_CTE = 14"));
        // The 700 stored in the CT-e meets this row through CODIGO_ENTIDADE, whereas the carriers
        // below refer to ID_ENTIDADE, as with 71.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, "
                            "CIDADE, UF) VALUES (70, 700, 'TRANSPORTES TERCEIRO', '98765432000111', "
                            "'ARAGUARI', 'MG')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                            "VALUES (71, 710, 'FROTA PROPRIA', '12.345.678/0001-99')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                            "ID_ENTIDADE) VALUES (1, 'FROTA PROPRIA', 71)"));
        // Carrier 2 belongs to entity 60, the issuer of trip 5, which is how the letter comes to
        // show MATRIZ.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                            "ID_ENTIDADE) VALUES (2, 'MATRIZ', 60)"));
        // The description is longer than 30 characters on purpose: the letter is expected to show
        // it cut to "CAVALO MECANICO SCANIA R450 6X".
        exec(QStringLiteral(
            "INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, DESCRICAO, CIDADE_PLACA, "
            "UF_PLACA) VALUES (30, 'ABC1D23', 'CAVALO MECANICO SCANIA R450 6X4 TRACAO', "
            "'UBERLANDIA', 'MG')"));
        exec(
            QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, "
                           "EMITENTE_ID_ENTIDADE, CODIGO_VEICULO, SUBCONTRATACAO) VALUES (5, 1, 60, 30, 1)"));
        int pedido = 0, carta = 0;
        // The counters rise with the list, so CT-e 10, 12, 13 and 14 get letter sequences 1, 2, 3
        // and 4. JaImpressa and Registros work with these sequences, not with the CT-e ids.
        for (int cte : {10, 12, 13, 14}) {
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                     "ID_CTE, SEQUENCIAL_NOTA_SAIDA, VALOR_SEGURO, VALOR_PEDAGIO, "
                     "VALOR_INSS_SUBCONTRATADO, VALOR_SEST_SENAT_SUBCONTRATADO, "
                     "VALOR_IRRF_SUBCONTRATADO) VALUES (%1, 5, %2, 0, 10, 20, 30, 5, 15)")
                     .arg(++pedido)
                     .arg(cte));
            // The 950 and the 1000 differ so that a test can tell which one the balance starts
            // from; it has to be the total, 1000.
            exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, "
                                "VALOR_SUBCONTRATACAO, TOTAL_SUBCONTRATACAO, SUBCONTRATADO_ADIANTAMENTO, "
                                "OUTROS_DESCONTOS, TIPO_TOLERANCIA) VALUES (%1, %2, 950, 1000, 300, 40, 'T')")
                     .arg(++carta)
                     .arg(cte));
        }
        Motorista(1, 10, QStringLiteral("JOSE MOTORISTA"));
        // The throw comes before the push_back, so a failed print leaves impressos as it was. The
        // flag is read at each print, which lets a test switch the failure off and retry.
        antes = DefineImpressoraDireta([this](const report::Document& d) {
            if (falhaImpressora)
                throw std::runtime_error("impressora desligada");
            impressos.push_back(d);
        });
        // The explicit return type makes the callback hand out the query itself and not a copy.
        carta_ = std::make_unique<TCartaFrete>(
            banco.get(), TContextoCartaFrete{[this]() -> db::Query& { return Selecao(); },
                                             [this](bool on) { botoes << on; }});
    }
    void TearDown() override
    {
        // The letter object goes first, while the connection it was given still exists. The
        // printer hook captures this, so it must be replaced before the fixture is destroyed.
        carta_.reset();
        DefineImpressoraDireta(antes);
        hostdb::clearExpedicao(static_cast<sqlite3*>(banco->Handle()));
        CTeTest::TearDown();
    }

    // The CT-e ticked, as the manager's selection reads them.
    db::Query& Selecao()
    {
        // Key list 1 is rebuilt from marcados on each call, so ticks from an earlier print do not
        // pile up.
        LimpaClausulaIn(1);
        for (int id : marcados)
            InsereClausulaIn(1, rtl::Variant(id));
        // The fixture owns the query, and a new call destroys the previous one; a reference kept
        // from an earlier call is then dangling.
        selecao = std::make_unique<db::Query>(banco.get());
        selecao->SQL.SetText(lista_cte_sql::CTeSelecionado());
        selecao->Open();
        return *selecao;
    }
    // Records a print of yesterday by another user: sequence 2 gets id 902. Registros leaves out
    // the user OUTRO, so these rows do not show up in its result.
    void JaImpressa(int sequencial)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_CARTA_FRETE_EMISSAO (ID_CTE_CARTA_FRETE_EMISSAO, "
                            "ID_CTE_CARTA_FRETE, USUARIO, DATA) VALUES (%1, %2, 'OUTRO', SYSDATE - 1)")
                 .arg(900 + sequencial)
                 .arg(sequencial));
    }
    void SegundaVia()
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.PARAMETROS_USUARIO_2VIA (USUARIO) VALUES ('DEMO')"));
    }
    // Gives sequence and user in the order of the print records, such as "2 DEMO,3 DEMO", and an
    // empty string when there are none.
    QString Registros()
    {
        return Valor(
            QStringLiteral("SELECT LISTAGG(ID_CTE_CARTA_FRETE || ' ' || USUARIO, ',') WITHIN GROUP "
                           "(ORDER BY ID_CTE_CARTA_FRETE_EMISSAO) FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO "
                           "WHERE USUARIO <> 'OUTRO'"));
    }
    // The page index counts from 0; each item holding a barcode adds 1 to the count.
    static int Barras(const report::Document& d, int pagina)
    {
        int n = 0;
        for (const report::PageItem& item : d.pages.at(pagina).items)
            n += std::holds_alternative<report::BarcodeItem>(item);
        return n;
    }
    TCartaFrete& carta() { return *carta_; }

    ui::testing::DialogScript script;
    std::vector<int> marcados;
    std::unique_ptr<db::Query> selecao;
    std::vector<report::Document> impressos;
    bool falhaImpressora = false;
    // Holds each switch of the buttons in order; a complete run leaves false, then true.
    QList<bool> botoes;
    TImpressoraDireta antes;
    std::unique_ptr<TCartaFrete> carta_;
};
