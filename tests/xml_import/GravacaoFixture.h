/*
 * Prepares a database and a mapped invoice so that tests can press the save and look at what it
 * wrote. The set-up adds stock, materials and an operation mapping to what the base fixture
 * provides. A test then loads a document, picks a category, completes the rows through motor and
 * clicks the save, expecting either the success box or an error whose text it gets back. The rows
 * live in motor->RxMemoryData, and the results are read back with plain SQL over the shared banco
 * connection.
 */
#pragma once

#include "BancoDePara.h"

#include "fakes/sefaz/FakeSefaz.h"
#include "hostdb/standins/GravacaoXmlStandIns.h"
#include "module/framework/Excecao.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"

#include <sqlite3.h>

#include <cmath>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in QString's own
// namespace for failures to show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

// The save of a mapped NF-e: material 1001 and 100 stocked in warehouse 5,
// the supplier's CFOP 5102 mapped to 1102, the entry date of the fixture.
class GravacaoTest : public BancoDeParaTest {
protected:
    using Item = documentos::Item;

    void SetUp() override
    {
        BancoDeParaTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
                "(5, 1, "
                "'Central')");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                "APLICACAO_DIRETA) VALUES (100, 'Cimento', 'UN', 'D', 0), (300, 'Serviço', 'UN', 'D', 1)");
        Executa("INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (5, 1001), (5, "
                "100), "
                "(5, 300)");
        Executa(
            "INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (100, 'UN', 'UN', 1), (300, 'UN', 'UN', 1)");
        Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
                "CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5102, 1102, 1)");
        // Both resets keep what an earlier save left behind from reaching the next test.
        hostdb::clearGravacaoXmlCalls(Handle());
        NotaGeradaPorXML = false;
    }

    // The server's date: the checks compare with it.
    double Hoje() { return std::floor(Valor("SELECT TRUNC(SYSDATE) FROM DUAL").toFloat()); }

    // The cast holds only while banco is a SQLite connection.
    sqlite3* Handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // Returns the first column of the first row. No row gives rtl::Null, the same answer as a NULL
    // column, so a caller that must tell them apart has to count the rows as well.
    rtl::Variant Valor(const char* sql, std::initializer_list<rtl::Variant> valores = {})
    {
        db::Query q(banco.get());
        q.SQL.SetText(QString::fromUtf8(sql));
        int i = 0;
        // Values are bound by position, so they must come in the order of the placeholders.
        for (const rtl::Variant& v : valores)
            q.Params[i++].SetValue(v);
        q.Open();
        return q.IsEmpty() ? rtl::Null : q.Fields(0).Value();
    }
    // The text is pasted after FROM, so it may carry a WHERE clause, as in "TABLE WHERE ID = 77".
    int Conta(const char* tabela)
    {
        return int(
            Valor(
                QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(tabela)).toUtf8().constData())
                .toInt());
    }

    // Loads the document, picks category 1 and completes every row as the
    // user does: material (when given), codes and warehouse.
    void Prepara(const QString& xml, const QStringList& materiais = {}, int categoria = 1)
    {
        Carrega(xml);
        Categoria(categoria);
        CompletaLinhas(materiais);
    }
    // Each row completed as the user does: material (when given), codes
    // and warehouse.
    void CompletaLinhas(const QStringList& materiais)
    {
        // Rows are found by id_item from 1 to the row count, not by cursor position, so the items
        // must be numbered without gaps.
        const int linhas = motor->RxMemoryData.RecordCount();
        for (int i = 0; i < linhas; ++i) {
            Linha(i + 1);
            // A list shorter than the rows leaves the remaining ones with the material they
            // already have.
            if (i < materiais.size())
                motor->Atribui("ProdutoPara", materiais[i]);
            motor->Atribui("CfopPara", u"1102"_s);
            motor->Atribui("IcmsPara", u"000"_s);
            motor->Atribui("IpiPara", u"49"_s);
            motor->Atribui("CofinsPara", u"70"_s);
            motor->Atribui("CodigoAlmoxarifado", 5);
            motor->RxMemoryData.Post();
        }
    }
    void Linha(int item) { ASSERT_TRUE(motor->RxMemoryData.Locate(u"id_item"_s, {rtl::Variant(item)})); }
    void Muda(int item, const char* campo, const rtl::Variant& v)
    {
        Linha(item);
        motor->Atribui(campo, v);
        motor->RxMemoryData.Post();
    }

    // Presses "&Importar" expecting the success message.
    void GravaComSucesso()
    {
        ui::testing::DialogScript script;
        script.expect(u"Documento 12345 - Dados Importados com sucesso."_s).withTitle(u"Informação"_s);
        motor->B_GravaClick();
    }
    // Presses "&Importar" expecting the wrapped error.
    QString ErroAoGravar()
    {
        // Only an Excecao becomes text; an exception of an unrelated type passes through to the
        // test.
        try {
            motor->B_GravaClick();
        } catch (const Excecao& e) {
            return e.mensagem();
        }
        // ADD_FAILURE marks the test as failed but does not stop it, so an empty text is still
        // returned.
        ADD_FAILURE() << "the save did not fail";
        return {};
    }

    // Item codes count from 1 and share one value: ComItens(2) gives X-1 and X-2 at 10.00 each.
    static QString ComItens(int n, const QString& vProd = u"10.00"_s)
    {
        QList<Item> itens;
        for (int i = 0; i < n; ++i) {
            Item it;
            it.cProd = u"X-%1"_s.arg(i + 1);
            it.vProd = vProd;
            itens << it;
        }
        return documentos::NFe(itens);
    }
};
