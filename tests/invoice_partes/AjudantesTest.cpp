// What the header sections share: the writes into the invoice and the
// exits that fill a description from a code.
#include "tests/invoice_partes/PartesFixture.h"

#include "platform/db/DbError.h"

using namespace Qt::StringLiterals;

// All three write helpers must raise an error for an unknown column instead of skipping it, so a
// mistyped name shows up at once and does not lose a value silently.
TEST_F(PartesTest, EscreverEmColunaQueANotaNaoTemELevantaErro)
{
    NovaNota();
    EXPECT_THROW(nota_entrada::Atribui(nota(), u"COLUNA_INEXISTENTE"_s, rtl::Variant(1)), db::DbError);
    EXPECT_THROW(nota_entrada::GravaEscolha(*editor, u"COLUNA_INEXISTENTE"_s, rtl::Variant(1)), db::DbError);
    EXPECT_THROW(nota_entrada::Limpa(nota(), {u"COLUNA_INEXISTENTE"}), db::DbError);
}

TEST_F(PartesTest, PropriedadeRuralMostraSuaDescricao)
{
    NovaNota();
    // The supplier is loaded first because the rural property is entered for a partner already on
    // the invoice.
    F("CODIGO_FORNECEDOR").SetAsInteger(303);
    ui::testing::DialogScript script;
    partes->DBEdit1Exit(partes->DBEdit1);
    F("ID_PROPRIEDADE_RURAL").SetAsInteger(1);
    partes->DBEdit32Exit(partes->DBEdit32);
    EXPECT_EQ(F("DESC_PROPRIEDADE_RURAL").AsString(), u"SITIO BOA ESPERANCA"_s);
    // Running the same exit with the code cleared must also clear the description, or the old name
    // would stay beside an empty code.
    F("ID_PROPRIEDADE_RURAL").Clear();
    partes->DBEdit32Exit(partes->DBEdit32);
    EXPECT_TRUE(F("DESC_PROPRIEDADE_RURAL").IsNull());
}

// The description exits of the sections, one table of cases: each fills its
// column while the invoice is edited, and leaves it alone otherwise.
TEST_F(PartesTest, SaidasDeCodigoPreenchemADescricao)
{
    // Adds the cost object that the second case looks up, with a text to compare against.
    exec("INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (41, 'OFICINA', "
         "1)");
    // The origem text is completed with the value. For the index case it gives SELECT DESCRICAO
    // FROM KORDA_FIN.INDICE WHERE CODIGO_INDICE = 1.
    struct Caso {
        const char* codigo;
        int valor;
        const char* descricao;
        const char* origem; // where the description is read: table and key
        std::function<void()> saida;
    };
    // Both freight cases use the same city, so only the target column tells them apart. The exits
    // called with nullptr must work without a sender.
    const Caso casos[] = {
        {"CODIGO_EMPENHO", 10, "DESCRICAO_EMPENHO", "KORDA_GER.EMPENHO WHERE CODIGO_EMPENHO",
         [&] { referencias->DBEdit23Exit(referencias->DBEdit23); }},
        {"CODIGO_OBJETO_CUSTO", 41, "DESCRICAO_OBJETO_CUSTO",
         "KORDA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO",
         [&] { referencias->DBEdit24Exit(referencias->DBEdit24); }},
        {"CODIGO_INDICE", 1, "DESCRICAO_INDICE", "KORDA_FIN.INDICE WHERE CODIGO_INDICE",
         [&] { referencias->DBEdit31Exit(nullptr); }},
        {"ORIGEM_FRETE", 5003702, "CID_ORIG_DESC", "KORDA_FIN.CIDADE WHERE ID_CIDADE",
         [&] { transporte->DBEdit19Exit(nullptr); }},
        {"DESTINO_FRETE", 5003702, "CID_DEST_DESC", "KORDA_FIN.CIDADE WHERE ID_CIDADE",
         [&] { transporte->DBEdit22Exit(nullptr); }},
    };
    editor->plano_contas_unificado = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        NovaNota();
        F(c.codigo).SetAsInteger(c.valor);
        ui::testing::DialogScript script;
        c.saida();
        EXPECT_TRUE(script.texts().isEmpty());
        const QString esperado = ValorSQL(*banco, u"SELECT DESCRICAO FROM "_s + QString::fromUtf8(c.origem) +
                                                      u" = "_s + QString::number(c.valor))
                                     .toString();
        // Without this guard, a missing source row would compare empty with empty and the case
        // would pass without testing anything.
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_EQ(F(c.descricao).AsString(), esperado);
        // Drops the inserted row, so the next case starts from a new one and the check after the
        // loop finds the invoice no longer being edited.
        nota().Cancel();
    }
    // Not being edited: the exit writes nothing.
    ASSERT_NE(nota().State(), db::DataSetState::Edit);
    // Returns false when it writes nothing, which lets a caller tell this from a filled
    // description.
    EXPECT_FALSE(nota_entrada::PreencheDescricao(*editor, u"CODIGO_INDICE"_s, u"DESCRICAO_INDICE"_s,
                                                 u"KORDA_FIN.INDICE"_s, u"CODIGO_INDICE"_s, u"DESCRICAO"_s));
}
