/*
 * Follows an NF-e reply from its parsed form to the stored state, the log line and the marked
 * list. normalizarRetorno replaces the numeric status with a letter and takes the document's data
 * from the access key; aplicarSituacaoNFe then writes what that letter calls for.
 * interpretarRetornoContingencia adds the rules that depend on the chosen mode, and
 * consultarSituacaoNFe returns a query's reply already normalized. The tests build replies with
 * Lido and keys with Chave, and check the returned fields, the database, the recorded calls or the
 * form's log.
 */
#include "NativoFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"

#include <QColor>

namespace {

using fakes::FakeSefaz;

// A parsed reply as the authority's parsers leave it.
TRetornoManager Lido(const QString& chave, const QString& cStat, const QString& motivo)
{
    // At this stage situacao holds the numeric code and descricaoSituacao the authority's reason.
    // Normalization moves them to codigoRetorno and descricaoRetorno and reuses both fields for
    // the letter and its description. The protocol and date are constant, so tests can compare
    // them with fixed texts.
    TRetornoManager r;
    r.chaveAcesso = chave;
    r.situacao = cStat;
    r.descricaoSituacao = motivo;
    r.protocolo = QStringLiteral("141260000000777");
    r.dataAutorizacao = QStringLiteral("11/12/2026 10:20:30");
    return r;
}

TEST_F(NativoTest, NormalizacaoLeAChaveEALetraDoCodigo)
{
    // Series and number are shorter than their fields in the key, which makes the padding visible
    // in the results: 007 and 000012345.
    const QString chave = Chave(12345, 1, QStringLiteral("7"));
    // One status for each letter covered. The dispatch test below uses some of the same codes
    // again: 217 as D releases an invoice, and 656 as X has no branch there.
    const struct {
        const char* cStat;
        const char* letra;
    } casos[] = {{"100", "A"}, {"110", "G"}, {"135", "C"}, {"105", "P"}, {"217", "D"}, {"656", "X"}};
    for (const auto& c : casos) {
        const TRetornoManager r = normalizarRetorno(
            banco.get(), Lido(chave, QString::fromLatin1(c.cStat), QStringLiteral("m")), 10);
        EXPECT_EQ(r.situacao, QString::fromLatin1(c.letra)) << c.cStat;
        EXPECT_EQ(r.codigoRetorno, QString::fromLatin1(c.cStat));
    }
    const TRetornoManager r =
        normalizarRetorno(banco.get(), Lido(chave, QStringLiteral("100"), QStringLiteral("ok")), 10);
    // The id comes from the argument, as the key does not hold it.
    EXPECT_EQ(r.id_documento, 10);
    // The number follows 22 fixed digits and three of the series, hence position 25. It stays
    // text, with its leading zeros.
    EXPECT_EQ(r.numero_documento, chave.mid(25, 9));
    EXPECT_EQ(r.numero_documento, u"000012345");
    EXPECT_EQ(r.serie_documento, u"007");
    EXPECT_EQ(r.modeloDocumento, u"55");
    EXPECT_EQ(r.formaEmissao, u"1");
    EXPECT_EQ(r.digitoChaveAcesso, chave.right(1));
    EXPECT_EQ(r.descricaoRetorno, u"ok");
    // The reason has moved away by now, so this is the description of the letter, such as
    // Processamento for P.
    EXPECT_FALSE(r.descricaoSituacao.isEmpty());
    EXPECT_FALSE(r.EPEC);
    // Form digit 4 in the key is enough to set the flag. The next check has form 1 and gets it
    // from a 124 reply about an EPEC event.
    EXPECT_TRUE(normalizarRetorno(banco.get(), Lido(Chave(1, 4), QStringLiteral("100"), QString()), 1).EPEC);
    EXPECT_TRUE(
        normalizarRetorno(banco.get(),
                          Lido(Chave(1), QStringLiteral("124"), QStringLiteral("Evento EPEC recebido")), 1)
            .EPEC);
    // Only model 55 has EPEC.
    QString nfce = Chave(1, 4);
    // Positions 20 and 21 hold the model. The form digit stays 4, so the model alone turns the
    // flag off.
    nfce.replace(20, 2, QStringLiteral("65"));
    EXPECT_FALSE(normalizarRetorno(banco.get(), Lido(nfce, QStringLiteral("100"), QString()), 1).EPEC);
}

TEST_F(NativoTest, RegrasDeContingencia)
{
    // In FS-DA mode, a 999 reply that speaks of a registered NF-e is not taken as a rejection: it
    // becomes P with a fixed description, while codigoRetorno keeps the 999.
    const TRetornoManager fsda = interpretarRetornoContingencia(
        banco.get(), 10, Lido(Chave(5), QStringLiteral("999"), QStringLiteral("NF-e REGISTRADA código 999")),
        QStringLiteral("FS-DA"));
    EXPECT_EQ(fsda.situacao, u"P");
    EXPECT_EQ(fsda.codigoRetorno, u"999");
    EXPECT_EQ(fsda.descricaoRetorno, u"NFe emitida em Contingência FS-DA");
    EXPECT_EQ(fsda.descricaoSituacao, u"Processamento");
    EXPECT_EQ(fsda.descricaoFormaEmissao, u"FS-DA");

    // For 468 in EPEC mode the authority's text is kept and the advice to wait and send again is
    // added after \r. The letter is still that of a rejection.
    const TRetornoManager epec = interpretarRetornoContingencia(
        banco.get(), 10, Lido(Chave(5, 4), QStringLiteral("468"), QStringLiteral("Rejeicao: NF-e com EPEC")),
        QStringLiteral("EPEC"));
    EXPECT_EQ(
        epec.descricaoRetorno,
        u"Rejeicao: NF-e com EPEC\rPor Favor Aguarde o Compartilhamento do Evento EPEC pela Sefaz Nacional "
        u"e Realize a Trasmissão da NFe Novamente.");
    EXPECT_EQ(epec.situacao, u"D");

    // The reason has the words of the FS-DA case, but with mode Normal and status 100 the reply
    // remains a plain authorization with its text unchanged.
    const TRetornoManager normal = interpretarRetornoContingencia(
        banco.get(), 10, Lido(Chave(5), QStringLiteral("100"), QStringLiteral("REGISTRADA 999")),
        QStringLiteral("Normal"));
    EXPECT_EQ(normal.situacao, u"A");
    EXPECT_EQ(normal.descricaoRetorno, u"REGISTRADA 999");
}

TEST_F(NativoTest, ConsultaDeSituacaoPeloComponenteEComFallbackDeTags)
{
    auto f = Tela();
    const QString chave = Chave(77);
    // No answer is queued, so the fake's default reply provides the authorization.
    const TRetornoManager a = f->consultarSituacaoNFe(chave, 10);
    EXPECT_EQ(a.situacao, u"A");
    EXPECT_EQ(sefaz.requests().back().field(QStringLiteral("chNFe")), chave);

    // The closing root tag is absent, so this is not well-formed XML and the values have to be
    // picked out tag by tag.
    sefaz.answer(
        FakeSefaz::NfeQuery,
        FakeSefaz::Answer::raw(QStringLiteral("<retConsSitNFe><cStat>101</cStat><xMotivo>Cancelamento "
                                              "homologado</xMotivo><nProt>135</nProt><chNFe>") +
                               chave + QStringLiteral("</chNFe>")));
    const TRetornoManager c = f->consultarSituacaoNFe(chave, 10);
    EXPECT_EQ(c.situacao, u"C");
    EXPECT_EQ(c.protocolo, u"135");
    // The reply has no field for the number; it is read from the key, padded to nine digits.
    EXPECT_EQ(c.numero_documento, u"000000077");
    EXPECT_EQ(c.descricaoRetorno, u"Cancelamento homologado");
}

TEST_F(NativoTest, DespachoGravaOEstadoDaLetra)
{
    auto* h = static_cast<sqlite3*>(banco->Handle());
    // The record is emptied first, so that the calls found below come from this test's own steps.
    hostdb::clearNfeGenerationCalls(h);
    Nota(10, QStringLiteral("P"), 10);
    Nota(11, QStringLiteral("P"), 11);
    // Stored as authorized with form 6, so that the change to D and the return to form 1 can both
    // be seen.
    Nota(12, QStringLiteral("A"), 12, 6);
    auto f = Tela();

    // Letter A stores the protocol and the authorization date along with the state. The false says
    // that no re-send is wanted.
    f->aplicarSituacaoNFe(
        normalizarRetorno(banco.get(), Lido(Chave(10), QStringLiteral("100"), QStringLiteral("ok")), 10),
        false);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
              u"A");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
        u"141260000000777");
    // Formatting the column back to text shows that the time of day was kept and that day and
    // month were not swapped.
    EXPECT_EQ(Valor(QStringLiteral("SELECT TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM "
                                   "KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
              u"11/12/2026 10:20:30");

    // 217 becomes D, which also takes the invoice out of contingency: its form goes from 6 to 1
    // through a recorded call that carries the id, the new form and a NULL.
    f->aplicarSituacaoNFe(
        normalizarRetorno(banco.get(),
                          Lido(Chave(12, 6), QStringLiteral("217"), QStringLiteral("nao consta")), 12),
        false);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 12")),
              u"D");
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT FORMA_EMISSAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 12")),
        u"1");
    EXPECT_TRUE(hostdb::nfeGenerationCalls(h).contains(QStringLiteral("SETARFORMAEMISSAO 12 1 NULL")))
        << hostdb::nfeGenerationCalls(h).join(u" | ").toStdString();

    // An EPEC acceptance in P without the re-send flag only sets P.
    TRetornoManager p =
        normalizarRetorno(banco.get(), Lido(Chave(11, 4), QStringLiteral("105"), QString()), 11);
    // Without the flag the checks below would exercise another branch, so the test stops here. The
    // flag comes from form 4 in the key, although row 11 was stored with form 1.
    ASSERT_TRUE(p.EPEC);
    f->aplicarSituacaoNFe(p, false);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 11")),
              u"P");
    // Besides updating the row, the P branch runs this routine for the same id.
    EXPECT_TRUE(hostdb::nfeGenerationCalls(h).contains(QStringLiteral("VALIDAREGRATRANSPORTADORA 11")));

    // With it, the single re-send goes to the manager's own send.
    QStringList reenvios;
    TAcoesSituacaoNFe acoes;
    // The callback takes the place of the form's own send, so the re-send is recorded without a
    // request. It captures reenvios by reference, and the id arrives as text.
    acoes.reenviarNFe = [&](const QString& id, const QString& chave) { reenvios << id + u' ' + chave; };
    aplicarSituacaoNFe(banco.get(), p, true, acoes);
    EXPECT_EQ(reenvios, QStringList{QStringLiteral("11 ") + Chave(11, 4)});

    // Letters without a branch leave the document alone.
    TRetornoManager x = normalizarRetorno(banco.get(), Lido(Chave(10), QStringLiteral("656"), QString()), 10);
    f->aplicarSituacaoNFe(x, false);
    // Still the A written by the first dispatch of this test.
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
              u"A");
}

TEST_F(NativoTest, EscritoresDeEstado)
{
    Nota(10, QStringLiteral("P"), 10);
    // The letter decides what is stored: with P the state is written, but the protocol passed
    // along is not.
    setarSituacaoNFeAutorizada(banco.get(), QStringLiteral("1"), QStringLiteral("11/12/2026 10:20:30"),
                               QStringLiteral("P"), 10);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
              u"P");
    EXPECT_TRUE(
        Valor(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10"))
            .isEmpty());
    // The earlier content tells a skipped write from one that stores an empty text: an empty XML
    // must not erase what is there.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = 'antes' WHERE ID_NOTA_FISCAL = 10"));
    gravarXMLNFe(banco.get(), 10, QString());
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
        u"antes");
    gravarXMLNFe(banco.get(), 10, QStringLiteral("<nfeProc/>"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
        u"<nfeProc/>");
    gravarReciboNFe(banco.get(), 10, QStringLiteral("411000012345678"));
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT NUMERO_RECIBO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 10")),
        u"411000012345678");
    try {
        setarFormaEmissaoNFe(banco.get(), 10, 1, QString());
        // The table does not exist, so the block fails. The caller's message must come first in
        // the exception's text; only that start is compared, because the rest is the database's
        // own error.
        executaBlocoNFe(
            banco.get(), QStringLiteral("  UPDATE KORDA_NFE.SEM_TABELA SET X = 1;"), [](db::Query&) {},
            QStringLiteral("Problemas ao setar a NFe em processamento\r"));
        // Without this the test would pass when nothing is thrown.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(
            QString::fromStdString(e.what()).startsWith(u"Problemas ao setar a NFe em processamento\r"));
    }
}

TEST_F(NativoTest, LinhaDeLogDoRetorno)
{
    auto f = Tela();
    TRetornoManager r;
    r.numero_documento = QStringLiteral("12");
    // The code has spaces around it, and the expected lines fix the resulting spacing: one space
    // before 539 and two after it.
    r.codigoRetorno = QStringLiteral(" 539 ");
    r.descricaoRetorno = QStringLiteral("Rejeicao: Duplicidade de NF-e");
    // P counts as a success only under FS-DA: there, as with A, the line is green and shows the
    // reason alone. A plain P looks like D, red and with the code. E shows the code too but stays
    // black.
    const struct {
        const char* letra;
        const char* forma;
        QString texto;
        QColor cor;
    } casos[] = {
        {"D", "", QStringLiteral("NFe: 12 : Código 539  Rejeicao: Duplicidade de NF-e"), QColor(Qt::red)},
        {"A", "", QStringLiteral("NFe: 12 : Rejeicao: Duplicidade de NF-e"), QColor(Qt::green)},
        {"P", "FS-DA", QStringLiteral("NFe: 12 : Rejeicao: Duplicidade de NF-e"), QColor(Qt::green)},
        {"P", "", QStringLiteral("NFe: 12 : Código 539  Rejeicao: Duplicidade de NF-e"), QColor(Qt::red)},
        {"E", "", QStringLiteral("NFe: 12 : Código 539  Rejeicao: Duplicidade de NF-e"), QColor(Qt::black)},
    };
    for (const auto& c : casos) {
        r.situacao = QString::fromLatin1(c.letra);
        r.descricaoFormaEmissao = QString::fromLatin1(c.forma);
        f->registrarLogRetorno(r, QStringLiteral("NFe"));
        // Fatal on purpose, since back() on an empty log is undefined.
        ASSERT_FALSE(f->nucleo().log().empty());
        EXPECT_EQ(f->nucleo().log().back().texto, c.texto) << c.letra;
        EXPECT_EQ(f->nucleo().log().back().cor, c.cor) << c.letra;
        // Bold goes with the colour: on for red and green, off for black.
        EXPECT_EQ(f->nucleo().log().back().negrito, c.cor != QColor(Qt::black)) << c.letra;
    }
}

TEST_F(NativoTest, ListaReabertaMarcaOsProcessadosPeloId)
{
    // Two series with equal numbers: found again by the id.
    Nota(10, QStringLiteral("A"), 500);
    // Written out because Nota always stores series 1. This row needs series 2 and a key to match,
    // with the same number 500.
    exec(QStringLiteral("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                        "FORMA_EMISSAO, ID_ENTIDADE_DEST, ESPECIE, SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, "
                        "VALOR_TOTAL, CHAVE_ACESSO) VALUES (11, 1, 'A', 1, 50, 'NFE', '2', 500, 1, 1, '") +
         Chave(500, 1, QStringLiteral("2")) + QStringLiteral("')"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) VALUES (1, 1, 1, 10, 77)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) VALUES (2, 1, 2, 11, 77)"));
    // Emptied before 77 goes in, so that values left from earlier use cannot widen the list. Both
    // invoices belong to 77 and so both can appear in it.
    LimpaClausulaIn(14);
    InsereClausulaIn(14, rtl::Variant(77));
    auto f = Tela();
    f->nucleo().mostraSomente(TAbaEdoc::Romaneio);
    ASSERT_TRUE(f->nucleo().abreRomaneio());
    // Plays the part of the processed documents and holds invoice 11 alone. Matching by number
    // would mark invoice 10 as well.
    db::Query processados(banco.get());
    processados.SQL.Add(
        QStringLiteral("SELECT ID_NOTA_FISCAL FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 11"));
    processados.Open();
    f->atualizarListaSelecionados(processados);
    db::Query& lista = f->nucleo().Q_Romaneio();
    QStringList marcadas;
    // Starts again from the first row, as the cursor may stand anywhere after the marking.
    for (lista.First(); !lista.Eof(); lista.Next())
        if (lista.FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
            marcadas << lista.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString();
    EXPECT_EQ(marcadas, QStringList{QStringLiteral("11")});
}

} // namespace
