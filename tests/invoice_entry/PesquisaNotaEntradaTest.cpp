/*
 * Covers the search behind the invoice list: how a typed text becomes a condition with a bound
 * value, and which invoices come back for a given company, field, operator, period and set of
 * situations. MontaCondicaoPesquisa builds the condition, AplicaCondicaoPesquisa puts it into a
 * query, and PesquisaNotasEntrada runs the whole search on the list. Refused input shows a dialog
 * and throws AbortException. One test stands apart from the fixture and checks the spread of the
 * demo data itself.
 */
#include "NotaEntradaFixture.h"

#include "platform/rtl/Abort.h"

using namespace Qt::StringLiterals;

TEST_F(NotaEntradaTest, DocumentoComTextoNaoNumericoERecusado)
{
    ui::testing::DialogScript script;
    script.expect(u"Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."_s)
        .withTitle(u"Informação"_s);
    EXPECT_THROW(Pesquisa(1, cpDocumento, u"="_s, u"abc"_s), rtl::AbortException);
    // SetUp left the list open, so this shows that a refused search leaves it closed and not with
    // the rows of the former search.
    EXPECT_FALSE(dados->Q_Nota_Entrada.Active());
    script.expect(u"Conteúdo digitado é inválido para pesquisar o campo \"Código Emitente\"."_s);
    // One letter among digits is enough to refuse the text, and the message names the field that
    // was searched.
    EXPECT_THROW(MontaCondicaoPesquisa(TAbaPesquisa::ImportacaoXML, cpCodigoEmitente, u"="_s, u"12X"_s),
                 rtl::AbortException);
}

TEST_F(NotaEntradaTest, ChaveComSeparadoresAchaANotaEmQualquerPeriodoESituacao)
{
    // Invoice 7 is closed and entered 25 days ago.
    const QString chave =
        Valor(u"SELECT CHAVE_ACESSO_NFE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 7"_s)
            .toString();
    QString digitada;
    // Puts a separator before every fourth character, a dot and a hyphen in turn: 123456789
    // becomes 1234.5678-9.
    for (int i = 0; i < chave.size(); ++i)
        digitada += (i && i % 4 == 0 ? (i % 8 ? u"." : u"-") : u"") + chave.mid(i, 1);
    // No situation is chosen and the period covers only the last two days, so neither could let
    // invoice 7 through. It can be found only if a key search ignores both.
    TSituacoesPesquisa nenhuma{false, false, false, false, false, false, false, false};
    PesquisaNotasEntrada(dados->Q_Nota_Entrada, dados->SQLOriginalNotaEntrada, 1, cpChaveAcesso, u"="_s,
                         u"  "_s + digitada + u" "_s, nenhuma, hoje - 2, hoje - 1);
    ASSERT_EQ(dados->Q_Nota_Entrada.RecordCount(), 1);
    EXPECT_EQ(F("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 7);
    EXPECT_FALSE(dados->Q_Nota_Entrada.SQL.Text().contains(chave)) << "the key is bound, never written";
}

TEST_F(NotaEntradaTest, CondicaoLevaOTextoComoParametro)
{
    // The blanks around the text are trimmed and % is put on both sides. The apostrophe is not
    // doubled, because the value is bound and never becomes part of the SQL.
    const auto c =
        MontaCondicaoPesquisa(TAbaPesquisa::NotasEntrada, cpNomeEmitente, u"Contendo"_s, u" D'AVILA "_s);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Texto,
              u" AND DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) LIKE :WP_PESQUISA ESCAPE '\\'"_s);
    EXPECT_EQ(c->Valor.toString(), u"%D'AVILA%"_s);
    const auto d = MontaCondicaoPesquisa(TAbaPesquisa::ImportacaoXML, cpDocumento, u">"_s, u"1500"_s);
    EXPECT_EQ(d->Texto, u" AND MDE.NNF > :WP_PESQUISA"_s);
    // A numeric field binds a number, so the comparison with > goes by value and not by text.
    EXPECT_EQ(d->Valor.toFloat(), 1500);
    // The tax number loses its punctuation before the wildcard is added: 04.252 is searched as
    // 04252%.
    const auto e =
        MontaCondicaoPesquisa(TAbaPesquisa::MultiCTE, cpCpfCnpjEmitente, u"Iniciado"_s, u"04.252"_s);
    EXPECT_EQ(e->Texto, u" AND C.CGC LIKE :WP_PESQUISA ESCAPE '\\'"_s);
    EXPECT_EQ(e->Valor.toString(), u"04252%"_s);
    // A text of blanks counts as empty and gives no condition at all.
    EXPECT_FALSE(MontaCondicaoPesquisa(TAbaPesquisa::NotasEntrada, cpDocumento, u"="_s, u"   "_s));
    // Every marker of a text is replaced (the Deruv UVa text has one per branch of its union).
    db::Query q(banco.get());
    q.SQL.SetText(
        u"SELECT 1 A FROM DUAL WHERE 1 = 1\n/*FILTRO*/\nUNION ALL SELECT 2 FROM DUAL WHERE 1 = 1\n/*FILTRO*/"_s);
    // The condition is true for the bound X, so each branch of the union returns its row, and one
    // value serves both places.
    AplicaCondicaoPesquisa(q, TCondicaoPesquisa{u" AND 'X' = :WP_PESQUISA"_s, rtl::Variant(u"X"_s)});
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    // Needed beside the row count: a marker left behind is a mere SQL comment, and the query would
    // still return two rows.
    EXPECT_FALSE(q.SQL.Text().contains(u"/*FILTRO*/"_s));
}

TEST_F(NotaEntradaTest, NomeComApostrofoEncontraAsNotas)
{
    TSituacoesPesquisa todas{true, true, true, true, true, true, true, true};
    // Company 0 stands for all companies. Every situation is switched on so that the name alone
    // decides which invoices are listed.
    Pesquisa(0, cpNomeEmitente, u"Contendo"_s, u"D'AVILA"_s, todas);
    ASSERT_EQ(dados->Q_Nota_Entrada.RecordCount(), 2) << "company 1 and company 2 under <Todas>";
    EXPECT_EQ(F("NOME_CLIENTE_FORNECEDOR").AsString(), u"TRANSPORTES D'AVILA LTDA"_s);
    // The same name with "=" must match in full, and company 1 holds only one of the two invoices.
    Pesquisa(1, cpNomeEmitente, u"="_s, u"TRANSPORTES D'AVILA LTDA"_s, todas);
    EXPECT_EQ(dados->Q_Nota_Entrada.RecordCount(), 1);
}

TEST_F(NotaEntradaTest, SituacoesEPeriodoFiltramALista)
{
    // The flags go by position; the third one selects the closed invoices.
    TSituacoesPesquisa fechadas{false, false, true, false, false, false, false, false};
    Pesquisa(1, cpDocumento, u"="_s, {}, fechadas);
    // F invoices 7, 8, 9, 14 and invoice 10, whose divergences were written off.
    EXPECT_EQ(dados->Q_Nota_Entrada.RecordCount(), 5);
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(10)}));
    EXPECT_EQ(F("DESCRICAO_SITUACAO").AsString(), u"FECHADA"_s);
    // No situations are passed here, so the default set applies along with the number condition.
    Pesquisa(1, cpDocumento, u">"_s, u"88000"_s);
    EXPECT_EQ(dados->Q_Nota_Entrada.RecordCount(), 2) << "88231 (A) and 88300 (O)";
}

TEST_F(NotaEntradaTest, AbasDeEntradaExigemUmaEmpresa)
{
    ui::testing::DialogScript script;
    script.expect(u"Empresa não foi selecionada."_s).withTitle(u"Informação"_s).ofType(ui::mtInformation);
    EXPECT_THROW(VerificaEmpresaSelecionada(0), rtl::AbortException);
    EXPECT_NO_THROW(VerificaEmpresaSelecionada(1));
}

TEST_F(NotaEntradaTest, SomenteDigitos)
{
    // A text without digits gives an empty string, not an error.
    EXPECT_EQ(SomenteDigitos(u"04.252.011/0001-10"_s), u"04252011000110"_s);
    EXPECT_EQ(SomenteDigitos(u"abc"_s), QString());
}

TEST(DemoNotaEntrada, DemoTemNotasEmCadaSituacaoEOrigem)
{
    // Uses the demo registration with the second argument set to true, instead of filling the data
    // by hand as the fixture does.
    hostdb::registerInvoiceDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    // The distinct codes are joined in alphabetical order into one text, so both a code that is
    // absent and an unexpected extra one change the result.
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT LISTAGG(SITUACAO, '') WITHIN GROUP (ORDER BY SITUACAO) FROM "
                                        "(SELECT DISTINCT SITUACAO FROM KORDA_MAT.NOTA_ENTRADA)"))
            .toString(),
        QStringLiteral("ACDFLORV"));
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT LISTAGG(ORIGEM, '') WITHIN GROUP (ORDER BY ORIGEM) FROM "
                                        "(SELECT DISTINCT ORIGEM FROM KORDA_MAT.NOTA_ENTRADA)"))
            .toString(),
        QStringLiteral("ADMR"));
}

TEST_F(NotaEntradaTest, PesquisaDepoisDaImportacaoListaComoAntes)
{
    Pesquisa(1, cpDocumento, u"="_s, {});
    const int todas = dados->Q_Nota_Entrada.RecordCount();
    // The list must hold more than one invoice, or the single-row list below could not be told
    // from the full one.
    ASSERT_GT(todas, 1);
    // The XML import reopens the list on the invoice it has just saved.
    dados->Q_Nota_Entrada.Close();
    // Sets the parameters directly, as the import does, to leave values behind that narrow the
    // list to invoice 7.
    dados->Q_Nota_Entrada.ParamByName(u"ELIMINAR_FILTRO_DATA"_s).SetAsInteger(1);
    for (const QString& s : {u"ABERTA"_s, u"DIVERGENTE"_s, u"FECHADA"_s, u"ADVERTENCIA"_s, u"CANCELADA"_s})
        dados->Q_Nota_Entrada.ParamByName(s).SetAsString(u"S"_s);
    dados->Q_Nota_Entrada.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(7);
    dados->Q_Nota_Entrada.Open();
    ASSERT_EQ(dados->Q_Nota_Entrada.RecordCount(), 1);
    Pesquisa(1, cpDocumento, u"="_s, {});
    // The search must set these parameters again itself; a leftover invoice number would keep the
    // list at one row.
    EXPECT_EQ(dados->Q_Nota_Entrada.RecordCount(), todas);
}
