/*
 * Checks what decides whether a selected row may become an incoming invoice: the selection, the
 * status the authority gives, the manifest event and the stored XML. The tests store a row,
 * usually its XML, and select it; they queue an answer where the fake's default will not do, and
 * then press the import button. A refusal ends in Log() and opens no mapping form, while a failed
 * call to the authority ends in `errors`. A document that passes opens the form with its key,
 * type, company and supplier filled in. The last test calls the text and key helpers directly.
 */
#include "ImportacaoFixture.h"

#include <QToolButton>

namespace {

// Both keys hold the issuer in the 14 digits from position 7. The first has a company's
// 22222222000122. The second has 00011122233344, a person's 11 digits filled up with three zeros.
const QString kChaveNota = u"35251122222222000122550010000123451000012345"_s;
const QString kChavePessoa = u"35251100011122233344550010000123451000012345"_s;

} // namespace

// The import takes one authorised row at a time. Selecting none is merely logged, while selecting
// two also shows a warning, and neither gets as far as the authority.
TEST_F(ImportacaoTest, NenhumaOuDuasSelecionadasRecusam)
{
    Retorno(1, kChaveNota);
    Retorno(2, kChavePessoa);
    Seleciona({});
    imp->b_importa_nota->click();
    // The whole log is compared, so nothing may be written before the refusal.
    EXPECT_EQ(Log(), u"Nenhuma nota foi selecionada para gerar a entrada!"_s);

    Seleciona({kChaveNota, kChavePessoa});
    ui::testing::DialogScript script;
    script.expect(u"Não é permitido selecionar mais que 1 nota simultaneamente!"_s).ofType(ui::mtWarning);
    imp->b_importa_nota->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Log().endsWith(u"Não é permitido selecionar mais que 1 nota simultaneamente!"_s));
    EXPECT_EQ(sefaz.requests().size(), 0u) << "nothing is asked of the authority";

    // A selected row that is not authorised does not count.
    exec(
        u"UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'CANCELADA' WHERE ID_MDECONSULTARETORNO = 2"_s);
    // Row 2 is selected but cancelled, so the press has to behave as if nothing were selected.
    Seleciona({kChavePessoa});
    imp->b_importa_nota->click();
    EXPECT_TRUE(Log().endsWith(u"Nenhuma nota foi selecionada para gerar a entrada!"_s));
    EXPECT_EQ(errors, QStringList());
}

// When the authority reports a cancellation, the press refuses the document and also records
// CANCELADA in the row, which stays in the table.
TEST_F(ImportacaoTest, CanceladaNaSefazMarcaARetornoEGuardaALinha)
{
    // The issuer's number sent: 14 digits from position 7, or the 11 of a person.
    const struct {
        QString chave;
        QString documento;
    } casos[] = {{kChaveNota, u"22222222000122"_s}, {kChavePessoa, u"11122233344"_s}};
    // `id` serves both as the row's id and as the number of queries expected so far, because each
    // case presses once: 1 after the first, 2 after the second.
    int id = 0;
    for (const auto& c : casos) {
        ++id;
        // The row of the case before is removed, so that the list holds just the key under test.
        exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
        Retorno(id, c.chave);
        Seleciona({c.chave});
        sefaz.answer(fakes::FakeSefaz::NfeQuery,
                     fakes::FakeSefaz::Answer::status(101, u"Cancelamento homologado"_s));
        imp->b_importa_nota->click();
        // The test stops here if no query was sent, since back() needs at least one request.
        ASSERT_EQ(sefaz.count(fakes::FakeSefaz::NfeQuery), id);
        EXPECT_EQ(sefaz.requests().back().parameter(u"cnpj"_s), c.documento);
        EXPECT_EQ(sefaz.requests().back().parameter(u"uf"_s), u"SP"_s);
        EXPECT_EQ(sefaz.requests().back().field(u"chNFe"_s), c.chave);
        EXPECT_EQ(
            scalar(
                u"SELECT SITUACAO_NFE FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = "_s +
                QString::number(id)),
            u"CANCELADA"_s);
        // The log has to hold exactly the query's line and the refusal, although the list is
        // refreshed after the press.
        EXPECT_EQ(
            Log(),
            u"Consultando situação da NFe na Sefaz.\nEssa NFe foi cancelada na SEFAZ! Chave de acesso: "_s +
                c.chave)
            << "the refresh keeps the refusal";
    }
    EXPECT_EQ(errors, QStringList());
}

// A status other than cancelled that does not authorise the document is refused too, with the
// authority's number and reason in the log.
TEST_F(ImportacaoTest, RespostaNaoAutorizadaRecusaComOMotivo)
{
    Retorno(1, kChaveNota);
    // A complete XML is stored so that the authority's answer is the one thing that stands in the
    // way of the form.
    Xml(1, kChaveNota,
        NFeComChave(kChaveNota, scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s)));
    Seleciona({kChaveNota});
    sefaz.answer(
        fakes::FakeSefaz::NfeQuery,
        fakes::FakeSefaz::Answer::status(217, u"Rejeição: NF-e não consta na base de dados da SEFAZ"_s));
    ui::testing::DialogScript script;
    imp->b_importa_nota->click();
    EXPECT_EQ(script.forms(), QStringList()) << "no mapping form for an unknown document";
    EXPECT_TRUE(
        Log().endsWith(u"Documento não autorizado na SEFAZ (217 - Rejeição: NF-e não consta na base de dados "
                       u"da SEFAZ)! Chave de acesso: "_s +
                       kChaveNota));
    EXPECT_EQ(errors, QStringList());
}

// The manifest event is checked even when the authority accepts the document. Five event codes
// refuse it with one common message, and event 2 lets it through.
TEST_F(ImportacaoTest, EventoDoManifestoDecide)
{
    const QString cgc = scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    Retorno(1, kChaveNota);
    // With the XML stored and the default answer of the authority, the event is all that changes
    // from press to press.
    Xml(1, kChaveNota, NFeComChave(kChaveNota, cgc));
    for (const QString& e : {u"3"_s, u"4"_s, u"DO"_s, u"OR"_s, u"X"_s}) {
        Evento(kChaveNota, e);
        Seleciona({kChaveNota});
        // A new script for each event keeps its list of opened forms apart from the others.
        ui::testing::DialogScript script;
        imp->b_importa_nota->click();
        EXPECT_EQ(script.forms(), QStringList()) << e.toStdString();
        EXPECT_TRUE(
            Log().endsWith(u"Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento "
                           u"da Operação\", \"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de "
                           u"acesso: "_s +
                           kChaveNota))
            << e.toStdString();
    }
    // Awareness proceeds to the mapping form with what it needs.
    Evento(kChaveNota, u"2"_s);
    // The same row goes on after five refusals, so an earlier refusal leaves no mark that blocks
    // it.
    Seleciona({kChaveNota});
    ui::testing::DialogScript script;
    bool mostrado = false;
    script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
        [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
            // The expectations in this handler run only if the form opens, so the flag is checked
            // after the press. Without it the test could pass with no form shown.
            mostrado = true;
            // The global pointer has to name the open form and be null again once it closes, as
            // checked below.
            EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, &f);
            EXPECT_EQ(f.Motor.nChaveAcesso, kChaveNota);
            EXPECT_EQ(f.Motor.nEspecie, u"NFE"_s);
            EXPECT_EQ(f.Motor.CodigoEmpresa, 1);
            // The supplier is found through the issuer's number: entity 9500 is the one registered
            // with 22222222000122.
            EXPECT_EQ(f.Motor.codigo_fornecedor, 9500);
            EXPECT_EQ(f.Motor.CNPJEmitente, u"22222222000122"_s);
            return ui::mrCancel;
        });
    imp->b_importa_nota->click();
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr) << "released when it closes";
    EXPECT_EQ(Log(), QString()) << "a clean hand-over clears the log at the refresh";
    EXPECT_EQ(errors, QStringList());
}

// Goes through the refusals that come from the stored XML: layout version, transport guide,
// unknown supplier, wrong recipient and no XML. Each case puts right or replaces what made the one
// before fail, so their order matters.
TEST_F(ImportacaoTest, VersaoGTVeFornecedorEDestinatario)
{
    const QString cgc = scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    // NF-e 3.10 and 2.00.
    for (const QString& versao : {u"3.10"_s, u"2.00"_s}) {
        // Both tables are emptied, so that each version starts again with row 1 and a single XML.
        exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
        exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
        Retorno(1, kChaveNota);
        // The replace changes every versao="4.00" in the text, so no part of the document still
        // claims the accepted layout.
        Xml(1, kChaveNota,
            NFeComChave(kChaveNota, cgc).replace(u"versao=\"4.00\""_s, u"versao=\""_s + versao + u'"'));
        Seleciona({kChaveNota});
        ui::testing::DialogScript script;
        imp->b_importa_nota->click();
        EXPECT_TRUE(
            Log().contains(u"Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! "
                           u"Chave de Acesso: "_s +
                           kChaveNota))
            << Log().toStdString();
        EXPECT_EQ(script.forms(), QStringList());
    }
    // A transport guide leaves the list for good.
    const QString chaveCte = u"35251122222222000122570010000003211000003217"_s;
    exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
    Retorno(2, chaveCte, u"CTE"_s);
    // The row is listed as a CT-e, and it is the root of the XML that shows it to be a GTVe.
    Xml(2, chaveCte, u"<GTVeProc versao=\"4.00\"><GTVe/></GTVeProc>"_s);
    Seleciona({chaveCte});
    imp->b_importa_nota->click();
    // The row is kept but marked: its status becomes GTVe, its XML invalid (S) and its ignore mark
    // 1.
    EXPECT_EQ(scalar(u"SELECT SITUACAO_NFE || '/' || ARQUIVO_XML_INVALIDO || '/' || IGNORAR_IMPORTACAO FROM "
                     u"KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 2"_s),
              u"GTVe/S/1"_s);
    EXPECT_TRUE(
        Log().contains(u"Erro ao importar XML - Tipo GTVe!\nChave de Acesso Removida da Listagem, Clique no "
                       u"botão Localizar para atualizar!"_s))
        << Log().toStdString();

    // An issuer that is no supplier.
    exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
    Retorno(3, kChaveNota);
    Xml(3, kChaveNota, NFeComChave(kChaveNota, cgc));
    // The issuer's number now matches no supplier. It is put back after the press, because
    // otherwise the next case would be refused for the supplier and never show the recipient's
    // message.
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '99999999000199' WHERE ID_ENTIDADE = 9500"_s);
    Seleciona({kChaveNota});
    imp->b_importa_nota->click();
    EXPECT_TRUE(Log().endsWith(u"Fornecedor não cadastrado! Chave de Acesso: "_s + kChaveNota))
        << Log().toStdString();
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '22222222000122' WHERE ID_ENTIDADE = 9500"_s);

    // Another company's document in production.
    exec(u"DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"_s);
    // The company's row is deleted before this insert, so that one row alone sets the environment.
    exec(u"INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, '1')"_s);
    exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
    // Row 3 of company 1 is used again, but the document is now addressed to 33333333000133, which
    // is not that company's number.
    Xml(3, kChaveNota, NFeComChave(kChaveNota, u"33333333000133"_s));
    Seleciona({kChaveNota});
    ui::testing::DialogScript script;
    imp->b_importa_nota->click();
    EXPECT_EQ(script.forms(), QStringList());
    EXPECT_TRUE(
        Log().endsWith(u"CNPJ do Destinatário da Nota não confere com a Empresa selecionada. Chave de "
                       u"Acesso: "_s +
                       kChaveNota))
        << Log().toStdString();

    // No stored XML at all.
    exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
    // The row is still there, but its document is gone. The press has to end in a logged refusal
    // and not in the error dialog, as the empty `errors` below confirms.
    Seleciona({kChaveNota});
    imp->b_importa_nota->click();
    EXPECT_TRUE(
        Log().endsWith(u"Erro ao importar XML: Operação cancelada - Chave de Acesso: "_s + kChaveNota))
        << Log().toStdString();
    EXPECT_EQ(errors, QStringList());
}

// An HTTP failure is no answer about the document, so it ends in the error dialog and not as a
// refusal in the log.
TEST_F(ImportacaoTest, FalhaDaSefazTerminaNoDialogoDeErro)
{
    Retorno(1, kChaveNota);
    Seleciona({kChaveNota});
    sefaz.answer(fakes::FakeSefaz::NfeQuery, fakes::FakeSefaz::Answer::http(500, u"fora do ar"_s));
    imp->b_importa_nota->click();
    // The test stops here if the list is empty, as front() needs an element.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.front().contains(u"HTTP 500"_s)) << errors.front().toStdString();
}

// These helpers are static, so they are tested without the fixture's window and database.
TEST(ImportacaoSituacao, TextosDeSituacao)
{
    // The status is given in lower case on purpose, as the match must not depend on case. An empty
    // text, as for AUTORIZADA, means there is no objection.
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::ValidaSituacaoImportacao(u"cancelada"_s),
              u"Operação não permitida, a Nota está Cancelada."_s);
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::ValidaSituacaoImportacao(u"AUTORIZADA"_s), QString());
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::DescricaoSituacaoConsulta(u"A"_s), u"AUTORIZADA"_s);
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::DescricaoSituacaoConsulta(u"C"_s), u"CANCELADA"_s);
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::DescricaoSituacaoConsulta(u"G"_s), u"DENEGADA"_s);
    // From position 7 the key has 00011122233344, and the filling zeros have to go to leave the
    // person's 11 digits. The company's 14 digits come back whole, inner zeros included.
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::DocumentoEmitenteDaChave(kChavePessoa), u"11122233344"_s);
    EXPECT_EQ(TNota_Entrada_Novo_Importacao::DocumentoEmitenteDaChave(kChaveNota), u"22222222000122"_s);
}
