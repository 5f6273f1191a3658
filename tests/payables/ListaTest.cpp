/*
 * Checks which titles the payables list returns and how it opens them: searches by status,
 * company, pending electronic payment and user, loading by key, and the change button's editable
 * or read-only editor. A search test opens the company query, sets the controls, presses the
 * search button and compares the title numbers found in the shared query Q(). The editor tests
 * load one title by key and look at that query's state from inside a scripted modal window, since
 * it returns to Browse once the window is cancelled.
 */
#include "TituloFixture.h"

#include <QCheckBox>
#include <QToolButton>

#include <set>

namespace {

// Walks the query from first to last and so moves its cursor; tests that read a field through F()
// afterwards do so with a single row found. As the result is a set, the order of the rows plays no
// part.
std::set<QString> Numeros(db::Query& q)
{
    std::set<QString> numeros;
    for (q.First(); !q.Eof(); q.Next())
        numeros.insert(q.FieldByName(u"NUMERO_TITULO"_s).AsString());
    return numeros;
}

} // namespace

// The search's three status boxes over open titles due later, an open title
// due before today and a settled one.
TEST_F(TituloTest, PesquisaPorSituacaoEscolheOsBlocos)
{
    const std::set<QString> futuros{u"1520/1"_s, u"1520/2"_s, u"1533"_s, u"ALUGUEL-12"_s};
    const QString vencido = u"87990"_s, liquidado = u"1490"_s;
    // The set is taken by value, so futuros itself stays at its four numbers and each case adds to
    // a fresh copy.
    auto com = [](std::set<QString> s, std::initializer_list<QString> mais) {
        s.insert(mais);
        return s;
    };
    // The open box alone leaves out 87990, which is open too but overdue and has a box of its own.
    // No box ticked means no filter at all, the same six titles as with the three ticked.
    const struct {
        bool aberto, liquidados, vencidos;
        std::set<QString> esperados;
    } casos[] = {
        {true, false, false, futuros},
        {true, true, false, com(futuros, {liquidado})},
        {true, false, true, com(futuros, {vencido})},
        {false, true, false, {liquidado}},
        {false, true, true, {vencido, liquidado}},
        {false, false, true, {vencido}},
        {true, true, true, com(futuros, {vencido, liquidado})},
        {false, false, false, com(futuros, {vencido, liquidado})},
    };
    lista->Q_Empresa.Open();
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.aberto << caso.liquidados << caso.vencidos);
        lista->CheckBox1->setChecked(caso.aberto);
        lista->CheckBox2->setChecked(caso.liquidados);
        lista->CheckBox3->setChecked(caso.vencidos);
        lista->B_Pesquisa->click();
        EXPECT_EQ(Numeros(Q()), caso.esperados);
    }
}

TEST_F(TituloTest, PesquisaDaEmpresaEDosTitulosAguardandoRetorno)
{
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET CODIGO_EMPRESA = 2 WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
    // RETORNO is left NULL: the title has gone into an electronic payment that has no answer yet.
    Executa(u"INSERT INTO KORDA_FIN.ITEM_PAGAMENTO_ELETRONICO (ID_ITEM_PAGAMENTO_ELETRONICO, "
            u"SEQUENCIAL_TITULO_PAGAR, RETORNO) SELECT 1, SEQUENCIAL_TITULO_PAGAR, NULL FROM "
            u"KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/2'"_s);
    lista->Q_Empresa.Open();
    // The current row of the company query is the search's company, so locating 2 narrows the
    // result to the title just moved there.
    ASSERT_TRUE(lista->Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(2)}));
    lista->B_Pesquisa->click();
    EXPECT_EQ(Numeros(Q()), std::set<QString>{u"ALUGUEL-12"_s});

    // Code 0 lifts the restriction to company 2: the title found next did not come up under it.
    ASSERT_TRUE(lista->Q_Empresa.Locate(u"CODIGO_EMPRESA"_s, {rtl::Variant(0)}));
    lista->CheckBox4->setChecked(true);
    lista->B_Pesquisa->click();
    EXPECT_EQ(Numeros(Q()), std::set<QString>{u"1520/2"_s});
    // The stored item has no RETORNO, so the 1 is worked out by the search query as a mark of the
    // waiting payment.
    EXPECT_EQ(F("RETORNO").AsInteger(), 1);
}

// A user without a staff row sees only the titles that user created.
TEST_F(TituloTest, UsuarioSemFuncionarioVeSoOsSeusTitulos)
{
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET USUARIO_CRIACAO = 'KORDA' WHERE NUMERO_TITULO = '1533'"_s);
    lista->Q_Empresa.Open();
    // With the three boxes ticked no title drops out for its status, and the difference between
    // the searches comes from the user alone.
    lista->CheckBox1->setChecked(true);
    lista->CheckBox2->setChecked(true);
    lista->CheckBox3->setChecked(true);
    Usuario(u"KORDA"_s);
    lista->B_Pesquisa->click();
    EXPECT_EQ(Numeros(Q()), std::set<QString>{u"1533"_s});

    Usuario(u"DEMO"_s);
    lista->B_Pesquisa->click();
    EXPECT_EQ(Numeros(Q()).size(), 6u) << "the demo user's staff row may see every title";

    // Without this right the staff row no longer helps, and DEMO is down to its own titles: six
    // less 1533, now created by KORDA, makes five.
    Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 0 WHERE USERNAME = 'DEMO'"_s);
    lista->B_Pesquisa->click();
    EXPECT_EQ(Numeros(Q()).size(), 5u);
}

TEST_F(TituloTest, AberturaPorChaveDaUmTituloQualquerQueSejaSeuEstado)
{
    // The three are a settled, an overdue and an open title. 1520/1 has to stay last, because the
    // field checks after the loop read the title that is still loaded.
    for (const QString& numero : {u"1490"_s, u"87990"_s, u"1520/1"_s}) {
        AbreChave(Chave(numero));
        EXPECT_EQ(Numeros(Q()), std::set<QString>{numero});
    }
    EXPECT_EQ(F("SITUACAO").AsString(), u"Pendente"_s);
    EXPECT_EQ(
        F("RAZAO_SOCIAL_FORNECEDOR").AsString(),
        Valor(u"SELECT RAZAO_SOCIAL FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 101"_s).toString());
    EXPECT_EQ(F("DESC_TIPO_DESCONTO").AsString(), u"%"_s);
    EXPECT_EQ(F("VALOR_TITULO").AsFloat(), 9225.38);
    EXPECT_EQ(F("P_CHAVE").AsFloat(), Chave(u"1520/1"_s));
    EXPECT_EQ(F("VALOR").DisplayFormat, u",0.00"_s);
    EXPECT_EQ(F("COTACAO_HOJE").DisplayFormat, u",0.0000"_s);

    AbreChave(Chave(u"1490"_s));
    EXPECT_EQ(F("SITUACAO").AsString(), u"Aprovado"_s);
    EXPECT_EQ(F("EXISTE_APROVACAO").AsInteger(), 1);
    EXPECT_EQ(F("EXISTE_VISTO").AsInteger(), 1);
    EXPECT_EQ(F("USUARIO_APROVACAO").AsString(), u"KORDA"_s);
    EXPECT_EQ(F("VALOR_LIQUIDO_DOLAR").AsFloat(), 15999.90);
    EXPECT_EQ(F("CODIGO_BANCO_PAGAMENTO").AsString(), u"1"_s);
    EXPECT_EQ(F("DOCUMENTO_PAGAMENTO").AsString(), u"(DEB) 000871"_s);

    // A key that no title has gives an empty query and not an error.
    AbreChave(rtl::Variant(999999));
    EXPECT_TRUE(Q().IsEmpty());
}

TEST_F(TituloTest, OrdemDeVendaDaNotaDoTitulo)
{
    Executa(u"INSERT INTO KORDA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, NUMERO_REFERENCIA_FRIGORIFICO, "
            u"NUMERO_REFERENCIA_CLIENTE) VALUES (77, 'EXPORTAÇÃO CHINA', 'FR-77', 'CL-77')"_s);
    Executa(u"INSERT INTO KORDA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA) VALUES (5, 77)"_s);
    // Order 77 is linked in two ways, through invoice 5 of the title's incoming note and, next,
    // directly on the title. The note's key is taken from the title itself.
    Executa(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE) "
        u"SELECT SEQUENCIAL_NOTA_ENTRADA, 5 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1'"_s);
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET ID_ORDEM_VENDA = 77 WHERE NUMERO_TITULO = '1520/1'"_s);
    AbreChave(Chave(u"1520/1"_s));
    EXPECT_EQ(F("NUMERO_ORDEM_VENDA").AsString(), u"77"_s);
    EXPECT_EQ(F("NUMERO_REFERENCIA_FRIGORIFICO").AsString(), u"FR-77"_s);
    EXPECT_EQ(lista->Detalhe()->lblOrdemVenda->text(), u"EXPORTAÇÃO CHINA"_s);
}

// An approved title of a company that forbids changing such titles opens
// read-only; with the company's permission it opens for change.
TEST_F(TituloTest, TituloAprovadoAbreSomenteLeituraConformeAEmpresa)
{
    const struct {
        int altera;
        bool ativa;
        db::DataSetState estado;
    } casos[] = {{0, false, db::DataSetState::Browse}, {1, true, db::DataSetState::Edit}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.altera);
        Executa(u"UPDATE KORDA_FIN.PARAMETROS SET ALTERA_TITULO_PAGAR = "_s + QString::number(caso.altera) +
                u" WHERE CODIGO_EMPRESA = 1"_s);
        AbreChave(Chave(u"1533"_s));
        ui::testing::DialogScript script;
        // Both variables start with a value that the case does not expect, so the comparisons fail
        // if the window never opened.
        db::DataSetState visto = db::DataSetState::Inactive;
        bool ativa = !caso.ativa;
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& f) {
            // The state has to be read while the window is open; after the cancel it is Browse in
            // both cases and would tell nothing.
            visto = Q().State();
            ativa = f.AtivaOuDesativa;
            return ui::mrCancel;
        });
        lista->B_Altera->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(visto, caso.estado);
        EXPECT_EQ(ativa, caso.ativa);
        EXPECT_EQ(Q().State(), db::DataSetState::Browse);
        EXPECT_TRUE(lista->Detalhe()->Q_Total.Active());
    }
}

TEST_F(TituloTest, TituloSemAprovacaoAbreParaAlteracao)
{
    AbreChave(Chave(u"1520/2"_s));
    ui::testing::DialogScript script;
    // It starts as false, so the test also fails when the editor never opens.
    bool ativa = false;
    script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& f) {
        // The list turns the instalment button off; the editor's show turns
        // it on again for a title opened for change.
        ativa = f.AtivaOuDesativa && f.b_parcela->isEnabled() && Q().State() == db::DataSetState::Edit;
        return ui::mrCancel;
    });
    lista->B_Altera->click();
    EXPECT_TRUE(ativa);
}
