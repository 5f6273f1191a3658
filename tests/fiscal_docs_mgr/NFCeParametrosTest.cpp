/*
 * Checks the coupon operations against a SQLite database: loading parameters into the transport's
 * login, logging steps, moving a coupon between states and reading it back. The tests call
 * `operacoes` or the free functions on the `pdv` connection, then read the row through Valor,
 * which does not see what `pdv` has yet to commit. Errors arrive as exceptions, so the failure
 * tests close or block the connection and compare the text from erroDe. Company 1's parameters are
 * loaded before a test body starts, and coupon 77 is the row the writers work on.
 */
#include "NFCeFixture.h"

#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/framework/Excecao.h"
#include "platform/db/DbError.h"
#include "platform/ui/RichTextRtf.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Turns a thrown error into its text so that a test can compare messages. When nothing is thrown
// the marker at the end comes back, which matches no expected message, so a missing error fails
// the comparison. An exception that does not derive from std::exception passes through to the test
// framework.
template <class F> QString erroDe(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return u"<sem erro>"_s;
}

// The stored rich text read back: its lines, and each line's colour and weight.
struct Fita {
    QStringList linhas;
    QStringList estilos;
};
// Adds one entry to both lists per text block, so the lists have equal length and share an index.
// A style is the colour name, plus " b" from DemiBold upwards: bold dark green gives "#008000 b",
// plain text "#000000".
Fita Le(const QString& rtf)
{
    QTextDocument d;
    ui::appendRtf(d, rtf);
    Fita f;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        f.linhas << b.text();
        // An empty line has no fragment to read, so it gets a default format, whose brush colour
        // is black. Just the first fragment is looked at: a line of mixed styles reports the style
        // it starts with.
        const QTextCharFormat c = b.begin().atEnd() ? QTextCharFormat() : b.begin().fragment().charFormat();
        f.estilos << c.foreground().color().name() + (c.fontWeight() >= QFont::DemiBold ? u" b"_s : u""_s);
    }
    return f;
}

} // namespace

// The login is checked before this test makes a call of its own, so these values come from the
// load done in the fixture. Later calls then show that the third argument selects the point of
// sale's row and the last one ends up in fOrigemEnvioNota.
TEST_F(NFCeTest, ParametersConfigureTheClientForTheCompanyAndPointOfSale)
{
    // Company 1's first point of sale, then the one named.
    EXPECT_EQ(transporte->login.host, u"10.0.0.5"_s);
    EXPECT_EQ(transporte->login.porta, u"8081"_s);
    EXPECT_EQ(transporte->login.cnpj, u"12345678000199"_s);
    EXPECT_EQ(transporte->login.grupo, u"G7"_s);
    EXPECT_EQ(transporte->login.usuario, u"pdv"_s);
    EXPECT_EQ(transporte->login.senha, u"s3nh4"_s);
    EXPECT_EQ(transporte->login.delimitador, u"|"_s);
    // Zero names no point of sale and falls back to the first one, hence its printer; the call
    // with 2 below brings the other printer and series.
    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oeThreadEnvio);
    EXPECT_EQ(operacoes->Q_Parametros_NFCe_DBE().FieldByName(u"NFCE_IMPRESSORA"_s).AsString(), u"EPSON"_s);
    EXPECT_EQ(operacoes->fOrigemEnvioNota, TOrigemEnvio_Log::oeThreadEnvio);
    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 2, TOrigemEnvio_Log::oePDV);
    db::Query& p = operacoes->Q_Parametros_NFCe_DBE();
    EXPECT_EQ(p.FieldByName(u"NFCE_IMPRESSORA"_s).AsString(), u"ELGIN"_s);
    EXPECT_EQ(p.FieldByName(u"SERIE_NFE"_s).AsString(), u"2"_s);
    EXPECT_EQ(p.FieldByName(u"TIPO_EMISSAO_CONTINGENCIA"_s).AsInteger(), 9);
    EXPECT_EQ(p.FieldByName(u"CONTINGENCIA_MOTIVO"_s).AsString(),
              u"Contingência OFFLINE configurada automaticamente pelo sistema"_s);
}

// Uses the web client in place of the recording transport, to show what the login turns into: host
// and port become one base address, and the remaining credentials travel in a single cookie.
TEST_F(NFCeTest, TheRealClientGetsTheAddressAndTheLoginCookie)
{
    EdocManagerCore web(banco.get(), std::make_unique<TEdocClienteWeb>());
    TeDocNFCe nfce(web, pdv.get());
    nfce.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(web.ServerURL(), u"http://10.0.0.5:8081"_s);
    EXPECT_EQ(web.delimitador(), u"|"_s);
    QByteArray cookie;
    // The cast holds because this core was built with a TEdocClienteWeb above. If no header is
    // called Cookie the variable stays empty and the comparison fails.
    for (const auto& [nome, valor] : static_cast<TEdocClienteWeb&>(web.transporte()).http().headers)
        if (nome == "Cookie")
            cookie = valor;
    EXPECT_EQ(cookie, QByteArray("ManagerAPIWeb=cnpj=12345678000199&grupo=G7&usuario=pdv&senha=s3nh4;"));
}

// Blanks one column at a time and expects that column's own message. Three spaces count as
// missing, so the check works on trimmed text.
TEST_F(NFCeTest, AMissingValueRaisesItsMessageInOrder)
{
    const std::pair<const char*, QString> casos[] = {
        {"EDOC_HOST", u"Atenção! Host não configurado!"_s},
        {"EDOC_PORTA", u"Atenção! Porta não configurada!"_s},
        {"EDOC_GRUPO", u"Atenção! Grupo não configurado!"_s},
        {"EDOC_USUARIO", u"Atenção! Usuario não configurado!"_s},
        {"EDOC_SENHA", u"Atenção! Senha não configurada!"_s},
        {"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"_s},
    };
    // A column name cannot be bound as a parameter, so it is put into the SQL text. Rounds build
    // on each other: in the third, host and port already hold 'x' and just the group is blank, so
    // the group's message is the one raised.
    for (const auto& [coluna, mensagem] : casos) {
        SCOPED_TRACE(coluna);
        exec(u"UPDATE KORDA_PDV.PARAMETROS SET %1 = '   ' WHERE CODIGO_EMPRESA = 1"_s.arg(
            QLatin1String(coluna)));
        EXPECT_EQ(erroDe([&] {
                      operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
                  }),
                  mensagem);
        // Without this the blank would stay and the next round would meet two missing values. Any
        // text that is not blank will do: even the port passes as 'x', since it is not tested for
        // being a number here.
        exec(u"UPDATE KORDA_PDV.PARAMETROS SET %1 = 'x' WHERE CODIGO_EMPRESA = 1"_s.arg(
            QLatin1String(coluna)));
    }
}

// With no parameter row for company 2, the call returns without raising. The connection type is
// still stored, as it changes both times, while the origin and the login keep what company 1's
// load left.
TEST_F(NFCeTest, ACompanyWithoutParametersChangesNothing)
{
    operacoes->setarParametrosEDocNFCe(2, TTipoConexao::tcBDE, 0, TOrigemEnvio_Log::oeGerenciadoreDOC);
    EXPECT_EQ(operacoes->FtipoConexao, TTipoConexao::tcBDE);
    EXPECT_EQ(operacoes->fOrigemEnvioNota, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(transporte->login.host, u"10.0.0.5"_s);
    operacoes->setarParametrosEDocNFCe(2, TTipoConexao::tcDBE, 0, TOrigemEnvio_Log::oeGerenciadoreDOC);
    EXPECT_EQ(operacoes->FtipoConexao, TTipoConexao::tcDBE);
    EXPECT_EQ(transporte->login.senha, u"s3nh4"_s);
}

// With the point of sale as origin, the tape is saved first and the new step is added to it
// afterwards. The column therefore lags one step: after three calls it holds two lines, while the
// widget shows three. The step on screen reaches the database with the following call.
TEST_F(NFCeTest, PointOfSaleLogStoresTheTapeAsItWasBeforeTheStep)
{
    QTextEdit fita;
    // The colour applies to the step logged next, so it has to be set before RegistrarLogNFCe.
    // Colours other than black also come out bold, as the second style shows.
    corFitaNFCe(&fita, Qt::black);
    operacoes->RegistrarLogNFCe(u"Gerando TX2"_s, &fita, 77);
    corFitaNFCe(&fita, QColor(Qt::darkGreen));
    operacoes->RegistrarLogNFCe(u"NFCe autorizada"_s, &fita, 77);
    corFitaNFCe(&fita, Qt::black);
    operacoes->RegistrarLogNFCe(u"Imprimindo"_s, &fita, 77);

    const Fita gravada = Le(Valor(u"SELECT LOG_OPERACAO_VENDA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s));
    EXPECT_EQ(gravada.linhas, (QStringList{u"   Gerando TX2"_s, u"   NFCe autorizada"_s}));
    EXPECT_EQ(gravada.estilos, (QStringList{u"#000000"_s, u"#008000 b"_s}));
    EXPECT_EQ(fita.toPlainText(), u"   Gerando TX2\n   NFCe autorizada\n   Imprimindo"_s);
    // NVL turns a null into '-', which proves that the send log was not written at all when a tape
    // is given.
    EXPECT_EQ(Valor(u"SELECT NVL(LOG_OPERACAO_ENVIO, '-') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"-"_s);
}

// With the manager as origin, ordinary steps go to the widget alone. The step text "Gravar" acts
// as a command: it writes the tape below the log already stored and is not itself added to the
// tape.
TEST_F(NFCeTest, ManagerLogWritesOnlyOnGravarAppendingTheTapeToTheStoredLog)
{
    QTextDocument venda;
    QTextCursor(&venda).insertText(u"Venda 77 fechada"_s);
    db::Query q(banco.get());
    q.SQL.SetText(u"UPDATE KORDA_PDV.CUPOM SET LOG_OPERACAO_VENDA = :L WHERE ID_CUPOM = 77"_s);
    // Seeds the column with RTF, the form in which the log is kept, so that the later append has
    // an earlier line to preserve.
    q.ParamByName(u"L"_s).SetAsMemo(ui::documentToRtf(venda));
    q.ExecSQL();
    // Kept as raw RTF, so the check after "Reenviando" would notice even a rewrite with the same
    // visible text.
    const QString antes = Valor(u"SELECT LOG_OPERACAO_VENDA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s);

    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oeGerenciadoreDOC);
    QTextEdit fita;
    corFitaNFCe(&fita, Qt::red);
    operacoes->RegistrarLogNFCe(u"Reenviando"_s, &fita, 77);
    EXPECT_EQ(Valor(u"SELECT LOG_OPERACAO_VENDA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s), antes);
    operacoes->RegistrarLogNFCe(u"Gravar"_s, &fita, 77);
    EXPECT_EQ(fita.toPlainText(), u"   Reenviando"_s);
    const Fita gravada = Le(Valor(u"SELECT LOG_OPERACAO_VENDA FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s));
    EXPECT_EQ(gravada.linhas, (QStringList{u"Venda 77 fechada"_s, u"   Reenviando"_s}));
    EXPECT_EQ(gravada.estilos, (QStringList{u"#000000"_s, u"#ff0000 b"_s}));
}

// A null tape sends the step, unindented, to LOG_OPERACAO_ENVIO. Coupon id 0 means that no coupon
// exists yet: the step still shows on the tape, and the sale log of coupon 77 stays null.
TEST_F(NFCeTest, WithoutATapeTheStepGoesToTheSendLogAndWithoutACouponNowhere)
{
    operacoes->RegistrarLogNFCe(u"Enviando NFCe"_s, nullptr, 77);
    EXPECT_EQ(Valor(u"SELECT LOG_OPERACAO_ENVIO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"Enviando NFCe"_s);
    QTextEdit fita;
    operacoes->RegistrarLogNFCe(u"Sem cupom"_s, &fita, 0);
    EXPECT_EQ(fita.toPlainText(), u"   Sem cupom"_s);
    EXPECT_EQ(Valor(u"SELECT NVL(LOG_OPERACAO_VENDA, '-') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"-"_s);
}

// The database write comes before the tape is touched, so when it fails the step does not appear
// on screen either.
TEST_F(NFCeTest, AFailedLogWriteRaisesAndLeavesTheTape)
{
    QTextEdit fita;
    pdv->Close();
    const QString erro = erroDe([&] { operacoes->RegistrarLogNFCe(u"Enviando"_s, &fita, 77); });
    EXPECT_TRUE(erro.startsWith(u"Ocorreu o seguinte erro ao tentar gerar o log no banco de dados: "_s))
        << erro.toStdString();
    // The prefix has 65 characters, so a longer text proves that the database's own message was
    // appended.
    EXPECT_GT(erro.size(), 66);
    EXPECT_EQ(fita.toPlainText(), QString());
}

// Runs the writers one after another on the same coupon. They do not ask for a particular earlier
// state: the coupon goes from P to G to D and then straight to A.
TEST_F(NFCeTest, StateWritersMoveTheCoupon)
{
    const auto situacao = [this] {
        return Valor(u"SELECT SITUACAO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s);
    };
    setarCupomProcessamento(pdv.get(), 77);
    EXPECT_EQ(situacao(), u"P"_s);
    setarCupomDenegado(pdv.get(), 77);
    EXPECT_EQ(situacao(), u"G"_s);
    setarCupomDigitacao(pdv.get(), 77);
    EXPECT_EQ(situacao(), u"D"_s);

    TRetornoManager r;
    r.id_documento = 77;
    r.protocolo = u"131260000123456"_s;
    r.chaveAcesso = u"31261212345678000199650010000000771000000778"_s;
    // The day is above 12, so a reading with day and month swapped could not give the expected
    // result.
    r.dataAutorizacao = u"17/12/2026 11:20:05"_s;
    setarCupomAutorizado(pdv.get(), r);
    EXPECT_EQ(
        Valor(
            u"SELECT SITUACAO || '|' || NUMERO_PROTOCOLO || '|' || CHAVE_ACESSO || '|' || "
            "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
        u"A|131260000123456|31261212345678000199650010000000771000000778|17/12/2026 11:20:05"_s);

    // No date in the reply: the workstation's.
    r.dataAutorizacao.clear();
    // The column is read back in whole seconds, so a write at 11:20:05.900 returns as 11:20:05 and
    // would look older than a start time taken just before it. The second removed here and the one
    // below absorb that.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    setarCupomAutorizado(pdv.get(), r);
    const QDateTime gravada = QDateTime::fromString(
        Valor(
            u"SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
        u"dd/MM/yyyy hh:mm:ss"_s);
    EXPECT_GE(gravada, antes.addSecs(-1));
    EXPECT_LE(gravada, QDateTime::currentDateTime().addSecs(1));

    gravarProtocoloCancelamentoCupom(pdv.get(), u"135260000999"_s, 77);
    EXPECT_EQ(Valor(u"SELECT CANCELAMENTO_PROTOCOLO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"135260000999"_s);

    TNFCe nfce;
    nfce.id_NFCe = 77;
    nfce.NFCe = std::make_shared<QStringList>(QStringList{u"INCLUIR"_s, u"SALVAR"_s});
    gravarTX2Cupom(pdv.get(), nfce);
    // A line break follows the last line too, not just those in between: two entries give two CRLF
    // pairs.
    EXPECT_EQ(Valor(u"SELECT TXT2 FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s), u"INCLUIR\r\nSALVAR\r\n"_s);
}

// Cancelling resets the receipt's sent flag to 0 when an active payment method with code 05
// exists. The inactive case must run first, because its row 6 stays in the table and the active
// row 5 added later would otherwise spoil it.
TEST_F(NFCeTest, CancellingResendsTheReceiptsOnlyWithAnActiveStoreCreditMethod)
{
    for (const bool comCodigo05 : {false, true}) {
        SCOPED_TRACE(comCodigo05);
        // Marks the receipts as sent again, so that a 0 after the cancellation can come only from
        // that call.
        exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1"_s);
        if (comCodigo05)
            exec(
                u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, CODIGO_FORMA_PGTO_SEFAZ, ATIVO) "
                "VALUES (5, '05', 1)"_s);
        else
            exec(
                u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, CODIGO_FORMA_PGTO_SEFAZ, ATIVO) "
                "VALUES (6, '05', 0)"_s);
        setarCupomCancelado(pdv.get(), u"18/12/2026 09:01:02"_s, u"Desistência"_s, u"MARIA"_s, 77);
        EXPECT_EQ(
            Valor(u"SELECT SITUACAO || '|' || TO_CHAR(CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI:SS') || '|' || "
                  "CANCELAMENTO_MOTIVO || '|' || CANCELAMENTO_USER || '|' || SITUACAO_WS_OFFLINE "
                  "FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
            u"C|18/12/2026 09:01:02|Desistência|MARIA|P"_s);
        EXPECT_EQ(
            Valor(
                u"SELECT RECEBIMENTO_ENVIADO FROM KORDA_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM_RECEBIMENTO = 1"_s),
            comCodigo05 ? u"0"_s : u"1"_s);
    }
}

// Moves the issue date to the server's time if the coupon was issued in the server's current month
// and has no authorisation date. A coupon from last month or one already authorised keeps its
// date.
TEST_F(NFCeTest, EmissionDateFollowsOnlyCouponsOfTheServersMonth)
{
    struct Caso {
        const char* emissao;
        bool autorizado;
        bool muda;
    };
    // TRUNC(SYSDATE) - 0.5 is noon yesterday, at least twelve hours away from now, so an unchanged
    // date cannot pass the one-minute check below.
    const Caso casos[] = {{"TRUNC(SYSDATE) - 0.5", false, true},
                          {"ADD_MONTHS(TRUNC(SYSDATE), -1)", false, false},
                          {"TRUNC(SYSDATE) - 0.5", true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.emissao);
        exec(u"UPDATE KORDA_PDV.CUPOM SET DATA_EMISSAO = %1, DATA_AUTORIZACAO = %2 WHERE ID_CUPOM = 77"_s.arg(
            QLatin1String(c.emissao), c.autorizado ? u"SYSDATE"_s : u"NULL"_s));
        // Early on the first of a month half a day back is last month: the case then says the same.
        const bool mesmoMes =
            Valor(u"SELECT CASE WHEN TO_CHAR(DATA_EMISSAO, 'MM/YYYY') = TO_CHAR(SYSDATE, "
                  "'MM/YYYY') THEN 1 ELSE 0 END FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s) == u"1";
        const QString antes =
            Valor(u"SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_PDV.CUPOM"_s);
        atualizarDataEmissaoCupom(pdv.get(), 77);
        const QString depois =
            Valor(u"SELECT TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_PDV.CUPOM"_s);
        // Dates subtract to days, so 1 / 1440 is one minute, which leaves time for the update and
        // the query to run.
        if (c.muda && mesmoMes)
            EXPECT_EQ(Valor(u"SELECT CASE WHEN ABS(DATA_EMISSAO - SYSDATE) < 1 / 1440 THEN 1 ELSE 0 END "
                            "FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
                      u"1"_s);
        else
            EXPECT_EQ(depois, antes);
    }
}

// The messages differ in form: the state and XML writers put the database error after their
// prefix, while the server date raises a fixed sentence without the cause.
TEST_F(NFCeTest, AFailedStateWriteRaisesItsPrefixAndTheError)
{
    pdv->Close();
    const QString erro = erroDe([&] { setarCupomProcessamento(pdv.get(), 77); });
    EXPECT_TRUE(erro.startsWith(u"Problemas ao setar a situação da NFCe para Em Processamento!\r"_s))
        << erro.toStdString();
    // The prefix with its carriage return has 61 characters, so at least one more must come from
    // the error itself.
    EXPECT_GT(erro.size(), 61);
    EXPECT_EQ(erroDe([&] { fDataServidor(pdv.get()); }), u"Erro ao buscar a Data Servidor"_s);
    EXPECT_TRUE(erroDe([&] {
                    GravarXMLRetornoSefaz(pdv.get(), u"<x/>"_s, u"100"_s, 77);
                }).startsWith(u"Ocorreu o seguinte erro ao gravar o XML de retorno: "_s));
}

// A coupon that does not exist, such as 78, gives an empty model and no error.
TEST_F(NFCeTest, LookupsReadTheCouponOnThePointOfSaleConnection)
{
    EXPECT_EQ(buscarDescricaoSituacaoCupom(pdv.get(), u"A"_s), u"Autorizada"_s);
    EXPECT_EQ(buscarDescricaoSituacaoCupom(pdv.get(), u"B"_s), u"Não Transmitida"_s);
    EXPECT_EQ(modeloDocumentoNFCe(pdv.get(), 77), u"65"_s);
    EXPECT_EQ(modeloDocumentoNFCe(pdv.get(), 78), QString());
    EXPECT_EQ(empresaCupom(pdv.get(), 77), 1);
    EXPECT_FALSE(caixaFechadoCupom(pdv.get(), 77));
    // This closing at 09:00 precedes the coupon's issue at 10:15:30 and so does not cover it; the
    // one at 18:00 does. The till counts as closed for a coupon once a later closing exists for
    // its point of sale.
    exec(u"INSERT INTO KORDA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) "
         "VALUES (1, 1, TO_DATE('17/12/2026 09:00', 'DD/MM/YYYY HH24:MI'))"_s);
    EXPECT_FALSE(caixaFechadoCupom(pdv.get(), 77));
    exec(u"INSERT INTO KORDA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) "
         "VALUES (2, 1, TO_DATE('17/12/2026 18:00', 'DD/MM/YYYY HH24:MI'))"_s);
    EXPECT_TRUE(caixaFechadoCupom(pdv.get(), 77));
    EXPECT_NEAR(ServerDate(pdv.get()), fDataServidor(pdv.get()), 1.0 / 1440);
}

// The wrapper is removed in upper or lower case, together with a trailing linedelimiter mark and
// its two backslashes; text without a wrapper comes back unchanged. GravarXMLRetornoSefaz cleans
// the XML in the same way but stores the return text as given.
TEST_F(NFCeTest, CdataIsStrippedFromTheServicesXml)
{
    const std::pair<QString, QString> casos[] = {
        {u"<![CDATA[<nfeProc>…</nfeProc>]]>"_s, u"<nfeProc>…</nfeProc>"_s},
        {u"<![cdata[<nfeProc/>\\\\linedelimiter]]>"_s, u"<nfeProc/>"_s},
        {u"<nfeProc/>"_s, u"<nfeProc/>"_s},
    };
    for (const auto& [entrada, saida] : casos)
        EXPECT_EQ(limparCDATA(entrada), saida) << entrada.toStdString();
    GravarXMLRetornoSefaz(pdv.get(), u"<![CDATA[<nfeProc>…</nfeProc>]]>"_s, u"100|Autorizado o uso"_s, 77);
    EXPECT_EQ(Valor(u"SELECT XML_SEFAZ || '#' || RETORNO_SEFAZ FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"<nfeProc>…</nfeProc>#100|Autorizado o uso"_s);
}

// A state writer commits on the connection it is given, so changes the caller had pending there
// become permanent too. Code that may still want to roll back must not call one in the middle of
// its transaction.
TEST_F(NFCeTest, ABlockCommitsWhatThePointOfSaleConnectionHeld)
{
    pdv->StartTransaction();
    pdv->Execute(u"UPDATE KORDA_PDV.CUPOM SET OBSERVACOES = 'TROCA' WHERE ID_CUPOM = 77"_s);
    EXPECT_EQ(Valor(u"SELECT NVL(OBSERVACOES, '-') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s), u"-"_s);
    setarCupomProcessamento(pdv.get(), 77);
    EXPECT_FALSE(pdv->InTransaction());
    EXPECT_EQ(Valor(u"SELECT OBSERVACOES || SITUACAO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"TROCAP"_s);
}

TEST_F(NFCeTest, AWriteWaitsForTheSharedLockAndARetryBehavesAsTheFirst)
{
    // The cast relies on the connection being a SQLite one. Fifty milliseconds bound the wait for
    // the lock that `banco` takes next, so the blocked write fails quickly.
    sqlite3_busy_timeout(static_cast<sqlite3*>(pdv->Handle()), 50);
    banco->StartTransaction();
    banco->Execute(u"UPDATE KORDA_PDV.CUPOM SET OBSERVACOES = 'EDITANDO' WHERE ID_CUPOM = 77"_s);
    const QString erro = erroDe([&] { setarCupomDenegado(pdv.get(), 77); });
    EXPECT_TRUE(erro.startsWith(u"Problemas ao setar a situação da NFCe para Denegada!\r"_s))
        << erro.toStdString();
    banco->Commit();
    // The failed attempt leaves nothing that hinders this one. The result, EDITANDO followed by G,
    // shows that the state writer touches its own column and keeps the other connection's edit.
    setarCupomDenegado(pdv.get(), 77);
    EXPECT_EQ(Valor(u"SELECT OBSERVACOES || SITUACAO FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
              u"EDITANDOG"_s);
}

// Braces and backslashes are RTF syntax and have to be escaped, as do accented letters. The two
// block breaks in a row test that an empty line survives.
TEST_F(NFCeTest, TheStoredTapeKeepsTextColoursAndBoldThroughRtf)
{
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat vermelho;
    vermelho.setForeground(QColor(Qt::red));
    vermelho.setFontWeight(QFont::Bold);
    c.insertText(u"Ação {1} \\ ok "_s);
    c.insertText(u"falhou"_s, vermelho);
    c.insertBlock();
    c.insertBlock();
    // The explicit default format stops the red bold of "falhou" from carrying over into the last
    // line.
    c.insertText(u"fim\tzero"_s, QTextCharFormat());
    const QString rtf = ui::documentToRtf(d);
    // Pure ASCII means that the stored log does not depend on the database's character set.
    for (const QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << rtf.toStdString();
    const Fita f = Le(rtf);
    EXPECT_EQ(f.linhas, (QStringList{u"Ação {1} \\ ok falhou"_s, QString(), u"fim\tzero"_s}));
    // Le sees just the first fragment of a line, so the style change inside the first line is
    // checked here piece by piece.
    QTextDocument lido;
    ui::appendRtf(lido, rtf);
    const QTextBlock primeiro = lido.begin();
    QStringList partes;
    for (auto it = primeiro.begin(); !it.atEnd(); ++it)
        partes << it.fragment().text() + u'|' + it.fragment().charFormat().foreground().color().name() +
                      (it.fragment().charFormat().fontWeight() >= QFont::DemiBold ? u"|b"_s : u""_s);
    EXPECT_EQ(partes, (QStringList{u"Ação {1} \\ ok |#000000"_s, u"falhou|#ff0000|b"_s}));
    // A text stored before as plain text is taken as it is.
    QTextDocument simples;
    ui::appendRtf(simples, u"linha antiga"_s);
    EXPECT_EQ(simples.toPlainText(), u"linha antiga"_s);
}
