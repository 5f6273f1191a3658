/*
 * Runs an invoice editor's access-key check against a fake storage service and a fake manager, and
 * pins the outcome, status line, icons and requests sent. A key is typed through DigitaChave or
 * set straight in its field, and ErroChaveAcessoSefaz() then holds the result, "N" for an
 * authorised invoice. A key missing from the storage leads to a synchronisation request, whose
 * reply code decides whether the storage is asked a second time. SincronizaTecnoSpeed carries over
 * from one check to the next and decides whether another miss synchronises again. The last test
 * needs no editor and gives XML straight to the answer's parser.
 */
#include "tests/invoice_keycheck/ConsultaChaveFixture.h"

#include "platform/net/NetError.h"

#include <stdexcept>

namespace {
// Entry and issue dates shared by the tests. They lie 18 days apart, so a window starting at the
// issue date (2 December) differs from one starting 15 days before entry (5 December).
const double entrada = rtl::EncodeDate(2024, 12, 20);
const double emissao = rtl::EncodeDate(2024, 12, 2);
} // namespace

// A cancelled or denied invoice: its situation is the outcome, shown in red
// with the error box, and the header's store is refused.
TEST_F(ConsultaChaveTest, NotaNaoAutorizadaRecusaGravacao)
{
    for (const QString& situacao : {u"CANCELADA"_s, u"DENEGADA"_s}) {
        SCOPED_TRACE(situacao.toStdString());
        // The record must be in the storage before the key is typed, because DigitaChave itself
        // sets off the check.
        armazem.store({chave, situacao});
        NovaNFe(entrada, emissao);
        {
            // The inner block ends the script right after the typing, so the refusal tested by
            // GravacaoRecusada further down runs without it.
            ui::testing::DialogScript script;
            script
                .expect(u"Não é permitido gravar essa Nota pois ela se encontra "_s + situacao +
                        u" na SEFAZ! Por favor, verifique!"_s)
                .ofType(ui::mtError);
            DigitaChave(chave);
        }
        EXPECT_EQ(editor->ErroChaveAcessoSefaz(), situacao);
        EXPECT_EQ(Status(), u"Nota Cancelada na SEFAZ!"_s);
        EXPECT_TRUE(StatusVisivel());
        EXPECT_EQ(CorStatus(), ui::clRed);
        EXPECT_TRUE(IconeErro());
        EXPECT_FALSE(IconeOk());
        EXPECT_TRUE(Cat().TimerSefaz->Enabled());
        // A cancelled or denied invoice still counts as found, so no synchronisation is requested.
        EXPECT_EQ(Sincronismos(), 0);
        GravacaoRecusada(situacao);
        // Both passes use the same key. Cancelling drops the unsaved invoice before the next
        // NovaNFe, and clearing the storage keeps CANCELADA from answering the DENEGADA pass.
        Nota().Cancel();
        armazem.clear();
    }
}

// The request: the service's action, group, the company's digits, the date
// window, the limit and the key's filter.
TEST_F(ConsultaChaveTest, RequisicaoDaConsulta)
{
    struct Caso {
        const char* nome;
        double emissao;
        QString inicial;
    };
    // The window ends on the entry date in both cases and only its start moves. An issue date of 0
    // stands for none, so the start becomes 20 - 15 = 5 December.
    const Caso casos[] = {{"com emissão", emissao, u"02/12/2024"_s},
                          {"sem emissão: 15 dias antes da entrada", 0, u"05/12/2024"_s}};
    armazem.store({chave, u"AUTORIZADA"_s});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        NovaNFe(entrada, c.emissao);
        DigitaChave(chave);
        // Stops the test here if no call was made, since last() on an empty list is not allowed.
        ASSERT_FALSE(armazem.calls().isEmpty());
        const fakes::FakeXmlStorage::Call& call = armazem.calls().last();
        EXPECT_EQ(call.soapAction, "\"urn:U_QPV-IQPV#ConsultaNotasDestinadas\"");
        EXPECT_EQ(call.operation, u"ConsultaNotasDestinadas"_s);
        // The comparison is between lists, so the order of the arguments counts as well as their
        // values. The filter starts with a blank and puts the key between single quotes.
        const QList<QPair<QString, QString>> esperados = {
            {u"grupo"_s, u"7"_s},          {u"cnpj"_s, cnpj},
            {u"datainicial"_s, c.inicial}, {u"datafinal"_s, u"20/12/2024"_s},
            {u"limit"_s, u"50"_s},         {u"customwhere"_s, u" chave like '"_s + chave + u"'"_s}};
        EXPECT_EQ(call.arguments, esperados);
        EXPECT_EQ(call.type(u"limit"_s), u"xsd:int"_s);
        EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
        EXPECT_TRUE(IconeOk());
        EXPECT_FALSE(IconeErro());
        // An authorised invoice shows just the ok icon; the status line stays hidden.
        EXPECT_FALSE(StatusVisivel());
        Nota().Cancel();
    }
    // The calls add up over both cases, so this means exactly one per typed key and no repeated
    // check.
    EXPECT_EQ(armazem.calls().size(), 2);
    EXPECT_EQ(Sincronismos(), 0);
}

// A key holding anything but digits must not reach the customwhere filter, where it would become
// part of the condition. Both ways in are tried, typing and the consult handler, and neither may
// call the storage or the manager.
TEST_F(ConsultaChaveTest, ChaveComLetraNaoConsulta)
{
    NovaNFe(entrada, emissao);
    // Seeded so that the last expectation can tell an untouched outcome from one that was reset.
    editor->FErroChaveAcessoSefaz = u"N"_s;
    DigitaChave(u"5024120425201100011055001000001520100001064' OR '1'='1"_s);
    consulta->SBConsultaSEFAZClick();
    EXPECT_TRUE(armazem.calls().isEmpty());
    EXPECT_EQ(Sincronismos(), 0);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
}

// Not stored yet: the synchronisation is asked for, reply 137 checks again
// and the key is found.
TEST_F(ConsultaChaveTest, SincronizaEEncontraNaSegundaConsulta)
{
    // The record appears only when the manager's route runs synchronise(). The first check
    // therefore misses, the POST brings the record in and the second check finds it, which makes
    // two storage calls and one synchronisation.
    armazem.storeOnSynchronisation({chave, u"AUTORIZADA"_s});
    fakes::routeDfe(gerenciador, fakes::dfeReply(u"137"_s, u"|"_s), [&] { armazem.synchronise(); });
    NovaNFe(entrada, emissao);
    DigitaChave(chave);

    ASSERT_EQ(Sincronismos(), 1);
    const fakes::HttpRequest pedido = gerenciador.requests("POST", fakes::nfeEnvia).at(0);
    // The form encoding turns the equals sign inside the value into %3D, so the field arquivo
    // carries "Documento=dfe".
    EXPECT_EQ(pedido.body, "arquivo=Documento%3Ddfe");
    EXPECT_EQ(pedido.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(pedido.header("Cookie"), cookie.toUtf8());
    EXPECT_EQ(armazem.calls().size(), 2);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
    // The flag stays at 1 when the second check finds the key; a second miss puts it back to 0, as
    // the next test expects.
    EXPECT_EQ(editor->SincronizaTecnoSpeed, 1);
    // The second check's outcome replaces the synchronisation's line.
    EXPECT_FALSE(StatusVisivel());
    EXPECT_TRUE(IconeOk());
    EXPECT_FALSE(IconeErro());
    EXPECT_TRUE(Cat().TimerSefaz->Enabled());
}

// Still not found after reply 137 or 138: "NÃO LOCALIZADA" with the box; the
// store is refused and the next check synchronises again.
TEST_F(ConsultaChaveTest, NaoLocalizadaAposSincronismo)
{
    for (const QString& status : {u"137"_s, u"138"_s}) {
        SCOPED_TRACE(status.toStdString());
        // No callback is given here, so the synchronisation adds nothing to the storage and the
        // second check misses too.
        fakes::routeDfe(gerenciador, fakes::dfeReply(status, u"|"_s));
        // The previous pass ended with two synchronisations; without this the count of 1 expected
        // below would fail for reply 138.
        gerenciador.clearRequests();
        NovaNFe(entrada, emissao);
        {
            ui::testing::DialogScript script;
            script.expect(NaoLocalizadaTexto()).ofType(ui::mtError);
            DigitaChave(chave);
        }
        EXPECT_EQ(Sincronismos(), 1);
        EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"NÃO LOCALIZADA"_s);
        EXPECT_EQ(editor->SincronizaTecnoSpeed, 0);
        EXPECT_EQ(Status(), u"Nota não localizada na SEFAZ! Tente a opção Sincronizar!"_s);
        EXPECT_EQ(CorStatus(), ui::clRed);
        EXPECT_TRUE(IconeErro());
        GravacaoRecusada(u"NÃO LOCALIZADA"_s);
        {
            ui::testing::DialogScript script;
            script.expect(NaoLocalizadaTexto()).ofType(ui::mtError);
            // The flag is back at 0, so this check goes through the whole cycle again: miss,
            // synchronise, miss, box.
            consulta->SBConsultaSEFAZClick();
        }
        EXPECT_EQ(Sincronismos(), 2);
        Nota().Cancel();
    }
}

// Reply 656: no second check; the next check reports at once.
TEST_F(ConsultaChaveTest, ConsumoIndevido)
{
    fakes::routeDfe(gerenciador, fakes::dfeReply(u"656"_s, u"|"_s));
    NovaNFe(entrada, emissao);
    DigitaChave(chave);
    EXPECT_EQ(Status(), u"Consumo indevido, tente mais tarde."_s);
    EXPECT_EQ(CorStatus(), ui::clRed);
    EXPECT_EQ(armazem.calls().size(), 1);
    // With the flag left at 1, the next miss shows the box without another request and sets it to
    // 0. The synchronisations stay at 1 while the storage calls go from 1 to 2.
    EXPECT_EQ(editor->SincronizaTecnoSpeed, 1);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"NÃO LOCALIZADA"_s);

    ui::testing::DialogScript script;
    script.expect(NaoLocalizadaTexto()).ofType(ui::mtError);
    consulta->SBConsultaSEFAZClick();
    EXPECT_EQ(Sincronismos(), 1);
    EXPECT_EQ(armazem.calls().size(), 2);
    EXPECT_EQ(editor->SincronizaTecnoSpeed, 0);
}

// Any other reply: the manager's exception without its prefix (the password
// masked), or the reply's fields on lines; the status clears on the timer.
TEST_F(ConsultaChaveTest, RespostaDeErroDoGerenciador)
{
    struct Caso {
        QString resposta;
        QString mostrado;
    };
    // In a plain reply each "|" becomes a carriage return, the closing one included, so the text
    // shown for 999 ends in "\r".
    const Caso casos[] = {
        {fakes::dfeAuthenticationFailure(u"Usuario admin com senha s3nh@ invalido"_s),
         u"Usuario admin com senha ****** invalido"_s},
        {u"999|Falha na comunicacao|"_s, u"999\rFalha na comunicacao\r"_s},
    };
    NovaNFe(entrada, emissao);
    // Setting the field directly skips the check that typing sets off, so the storage is still
    // uncalled when the synchronise handler runs.
    F("CHAVE_ACESSO_NFE").SetAsString(chave);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        fakes::routeDfe(gerenciador, c.resposta);
        consulta->SBSinconizaSEFAZClick();
        EXPECT_EQ(Status(), c.mostrado);
        EXPECT_EQ(CorStatus(), ui::clRed);
        EXPECT_TRUE(IconeErro());
        EXPECT_FALSE(IconeOk());
        EXPECT_TRUE(armazem.calls().isEmpty());
        EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"NÃO LOCALIZADA"_s);
        ASSERT_TRUE(Cat().TimerSefaz->Enabled());
        EXPECT_EQ(Cat().TimerSefaz->Interval(), 6000);
        // Calls the timer's handler by hand, so the test does not wait for the interval to pass.
        Cat().TimerSefaz->OnTimer(Cat().TimerSefaz);
        EXPECT_FALSE(StatusVisivel());
        EXPECT_TRUE(Status().isEmpty());
    }
}

// A missing setting: its message stays on the status line, the error names
// the company's tax number and nothing is sent.
TEST_F(ConsultaChaveTest, ConfiguracaoFaltando)
{
    struct Caso {
        const char* sql;
        QString status;
    };
    // The second update adds to the first, as nothing restores the password in between. With
    // password, host and delimiter all missing, the status line shows the delimiter's message.
    const Caso casos[] = {
        {"UPDATE KORDA_NFE.PARAMETROS SET XML_SENHA = NULL", u"Atenção! Senha não configurada!"_s},
        {"UPDATE KORDA_NFE.PARAMETROS SET XML_HOST = ' ', EDOC_DELIMITADOR = NULL",
         u"Atenção! Delimitador não configurado!"_s},
    };
    NovaNFe(entrada, emissao);
    F("CHAVE_ACESSO_NFE").SetAsString(chave);
    // Starts from an accepted outcome to show that a failed configuration check replaces it.
    editor->FErroChaveAcessoSefaz = u"N"_s;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        exec(c.sql);
        for (QToolButton* botao : {Cat().btnConsultarChave, Cat().btnSincronizarChave}) {
            ui::testing::DialogScript script;
            EsperaErro(script, u"Atenção! Host não configurado para CNPJ "_s + cnpj);
            // click() does nothing on a disabled QToolButton, so the button is enabled first.
            botao->setEnabled(true);
            botao->click();
            EXPECT_EQ(Status(), c.status);
            EXPECT_TRUE(StatusVisivel());
            EXPECT_EQ(CorStatus(), ui::clRed);
        }
    }
    EXPECT_TRUE(armazem.calls().isEmpty());
    EXPECT_EQ(Sincronismos(), 0);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"NÃO LOCALIZADA"_s);
}

// The storage service down: the earlier "N" does not stay, the store is refused.
TEST_F(ConsultaChaveTest, ServicoForaDoArRecusaGravacao)
{
    armazem.store({chave, u"AUTORIZADA"_s});
    NovaNFe(entrada, emissao);
    DigitaChave(chave);
    // Without an accepted outcome to begin with, the change expected after the failure would prove
    // nothing.
    ASSERT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
    armazem.stop();
    // The network error reaches the caller, yet the outcome has already left "N" and the timer is
    // running.
    EXPECT_THROW(consulta->SBConsultaSEFAZClick(), net::Error);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"NÃO LOCALIZADA"_s);
    EXPECT_TRUE(Cat().TimerSefaz->Enabled());
    GravacaoRecusada(u"NÃO LOCALIZADA"_s);
}

// Each button does what its hint says: the consult checks first, the
// synchronise asks the manager first.
TEST_F(ConsultaChaveTest, BotoesConformeDica)
{
    EXPECT_EQ(Cat().btnConsultarChave->toolTip(), u"Consultar situação da Nota na SEFAZ."_s);
    EXPECT_EQ(Cat().btnSincronizarChave->toolTip(), u"Sincronizar com SEFAZ."_s);
    armazem.store({chave, u"AUTORIZADA"_s});
    fakes::routeDfe(gerenciador, fakes::dfeReply(u"137"_s, u"|"_s));
    NovaNFe(entrada, emissao);
    F("CHAVE_ACESSO_NFE").SetAsString(chave);

    Cat().btnConsultarChave->setEnabled(true);
    Cat().btnConsultarChave->click();
    EXPECT_EQ(armazem.calls().size(), 1);
    EXPECT_EQ(Sincronismos(), 0);

    Cat().btnSincronizarChave->setEnabled(true);
    // The storage already holds the key, but the manager is still asked first. Reply 137 then
    // leads to the second storage call, which gives "N".
    Cat().btnSincronizarChave->click();
    EXPECT_EQ(Sincronismos(), 1);
    EXPECT_EQ(armazem.calls().size(), 2);
    EXPECT_EQ(editor->ErroChaveAcessoSefaz(), u"N"_s);
}

// The service's answer: inline items as well as multi-reference ones; a
// fault is its faultstring.
TEST(WsMde, LeRespostaDoServico)
{
    const QByteArray inicio = "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
                              "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<SOAP-ENV:Body>";
    const QByteArray fim = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    const NFeStructArray notas =
        LeNFeStructArray(inicio +
                         "<NS1:ConsultaNotasDestinadasResponse xmlns:NS1=\"urn:U_QPV-IQPV\"><return>"
                         "<item><chave>1</chave><situacao>AUTORIZADA</situacao><nnf>15</nnf></item>"
                         "<item><chave> 2 </chave><situacao>CANCELADA</situacao></item></return>"
                         "</NS1:ConsultaNotasDestinadasResponse>" +
                         fim);
    ASSERT_EQ(notas.size(), 2);
    EXPECT_EQ(notas[0].chave, u"1"_s);
    EXPECT_EQ(notas[0].nnf, 15);
    // The parser keeps the blanks around a value; trimming is left to its callers.
    EXPECT_EQ(notas[1].chave, u" 2 "_s);
    EXPECT_EQ(notas[1].situacao, u"CANCELADA"_s);
    try {
        LeNFeStructArray(
            inicio + "<SOAP-ENV:Fault><faultstring>Grupo inexistente</faultstring></SOAP-ENV:Fault>" + fim);
        // Reached only when the parser returns normally. ADD_FAILURE records the failure without
        // throwing, so the catch block is not entered.
        ADD_FAILURE() << "a fault must raise";
    } catch (const net::Error& e) {
        EXPECT_EQ(e.message(), u"Grupo inexistente"_s);
    }
}
