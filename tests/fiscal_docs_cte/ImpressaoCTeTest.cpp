/*
 * Drives the printing paths of the CT-e manager against a fake HTTP document service: printing
 * authorised documents, the conference sheet, the preview of a CT-e still being typed, and a
 * failure on a received CT-e. NaTela passes the ids through key list 15, queues the window's
 * script and then opens the manager, so the action runs while the window is up. The results are
 * read afterwards from three places: the print requests the service logged, the dialogs still
 * pending, and the database. The conference test needs no window and compares the texts laid out
 * on the report pages.
 */
#include "CTeFixture.h"

#include "module/edoc_manager/prints/U_eDoc_DacteConferencia.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Report.h"
#include "platform/report/testing/PageTexts.h"

#include <QCoreApplication>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

class ImpressaoCTeTest : public CTeTest {
protected:
    // The CT-e of key list 15 in the manager, every row ticked, and `acao` on the window.
    void NaTela(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao,
                const std::function<void()>& passos = {})
    {
        // The list is a database table, so it is emptied first; ids left there by an earlier step
        // would otherwise show up in the window.
        LimpaClausulaIn(15);
        for (int id : ids)
            InsereClausulaIn(15, rtl::Variant(id));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // This only queues the callback. It runs inside gerenciarCTe below, which is why capturing
        // `acao` by reference is sound: the window has closed before NaTela returns.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& q = t.nucleo().Q_Cte();
            for (q.First(); !q.Eof(); q.Next()) {
                q.Edit();
                q.FieldByName(u"SEL"_s).SetAsInteger(1);
                q.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        // Dialogs raised by the action are queued after the window's own expectation, matching the
        // order in which they open.
        if (passos)
            passos();
        f->gerenciarCTe();
    }
    QStringList Impressoes() const
    {
        // The full targets are kept in request order, query string included, so a test can compare
        // the whole list and catch an extra print as well as a wrong one.
        QStringList r;
        for (const fakes::HttpRequest& p :
             servico.requests("GET", fakes::FakeDocManager::printPath(u"cte"_s)))
            r << QString::fromLatin1(p.target);
        return r;
    }
    void Documento(int id, int idCte, const QString& chave)
    {
        // Series 1, number 77 and the CNPJ are fixed, and the sheet test looks for them as "1/77"
        // and "99888777000166". An empty key is written as an unquoted NULL, not as an empty
        // literal.
        exec(u"INSERT INTO KORDA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, SERIE, NUMERO, "
             u"NFE_CHAVE_ACESSO, "
             u"RETIRADA_CNPJ) VALUES (%1, %2, '1', 77, %3, '99888777000166')"_s.arg(id)
                 .arg(idCte)
                 .arg(chave.isEmpty() ? u"NULL"_s : u"'"_s + chave + u"'"_s));
    }

    os::RecordingShell shell;
    Script script;
};

TEST_F(ImpressaoCTeTest, ImprimeOAutorizadoNaImpressoraPadraoEListaODigitado)
{
    // One authorised and one typed CT-e, both ticked: the service is set up to serve only 801, and
    // the warning must name only 802.
    CTe(10, u"A"_s, 801);
    CTe(11, u"D"_s, 802);
    servico.servePrint(u"cte"_s, ChaveCTe(801), "%PDF-1.4");
    NaTela(
        {10, 11}, [&](TF_eDoc& t) { t.btnImprime->click(); },
        [&] {
            script
                .expect(
                    u"Os Documentos 802 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                    u"Denegados!\rOS outros Documentos Selecionados foram impressos!"_s)
                .ofType(ui::mtWarning);
        });
    // Comparing the complete list proves that 802 caused no request at all. The Impressora
    // parameter stays empty while ModoImpressao asks for the printer, with one copy.
    EXPECT_EQ(Impressoes(), QStringList{u"/ManagerAPIWeb/cte/imprime?ChaveNota="_s + ChaveCTe(801) +
                                        u"&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"_s});
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ImpressaoCTeTest, DacteUmaFolhaPorMotoristaComAChaveDaNota)
{
    CTe(10, u"D"_s, 801); // no driver: not in the conference
    CTe(11, u"D"_s, 802);
    CTe(12, u"D"_s, 803);
    // Two drivers on CT-e 11 and one on CT-e 12 give 2 + 1 = 3 sheets.
    Motorista(1, 11, u"JOAO"_s);
    Motorista(2, 11, u"PEDRO"_s);
    Motorista(3, 12, u"MARIA"_s);
    const QString chaveNFe = Chave(4567);
    Documento(1, 12, chaveNFe);
    Documento(2, 11, {});
    // Insurer and cargo of the first rows found among the CT-e: only 11 shows them.
    exec(u"INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, NOME_SEGURADORA, RESPONSAVEL_SEGURO, "
         u"NUMERO_APOLICE) VALUES (1, 11, 'SEGURA A', 4, 'AP-1'), (2, 12, 'SEGURA B', 0, 'AP-2')"_s);
    exec(u"INSERT INTO KORDA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, QUANTIDADE) "
         u"VALUES (1, 11, '01', 1500.5), (2, 12, '01', 800)"_s);
    exec(u"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (1, 'FRETE PESO')"_s);
    exec(u"INSERT INTO KORDA_FIS.CTE_SERVICO_COMPONENTE (ID_CTE_SERVICO_COMPONENTE, ID_CTE, CODIGO_MATERIAL, "
         u"VALOR) "
         u"VALUES (1, 11, 1, 300)"_s);
    // The conference takes its ids from key list 5, not from list 15 that feeds the manager
    // window. CT-e 10 is listed too, so its absence from the pages comes from the missing driver.
    for (int id : {10, 11, 12})
        InsereClausulaIn(5, rtl::Variant(id));

    TDacteConferencia dacte(banco.get());
    ASSERT_TRUE(dacte.abre(false));
    const report::Document d = dacte.gera();
    // Fatal on purpose, since the next lines read pages 0 to 2.
    ASSERT_EQ(d.pageCount(), 3);
    const QStringList um = report::testing::pageTexts(d, 0), dois = report::testing::pageTexts(d, 1),
                      tres = report::testing::pageTexts(d, 2);
    // QStringList::contains compares whole entries, so each expected string must be a complete
    // text item of the page, not a fragment of one.
    EXPECT_TRUE(um.contains(u"802"_s) && um.contains(u"JOAO"_s));
    EXPECT_TRUE(dois.contains(u"802"_s) && dois.contains(u"PEDRO"_s));
    EXPECT_TRUE(tres.contains(u"803"_s) && tres.contains(u"MARIA"_s));
    for (const QStringList* p : {&um, &dois, &tres})
        EXPECT_FALSE(p->contains(u"801"_s));
    // The sheet box counts the sheets of the preview.
    EXPECT_TRUE(um.contains(u"1/1"_s));
    // The count runs on through the document: page 2 is the second sheet of 802 and shows 1/2,
    // while page 3 is the first sheet of 803 and still shows 1/3.
    EXPECT_TRUE(dois.contains(u"1/2"_s));
    EXPECT_TRUE(tres.contains(u"1/3"_s));
    // A document with an NF-e key: only the key line; one without: issuer and number.
    EXPECT_TRUE(tres.contains(u"CHAVE: "_s + chaveNFe + u" NF 000004567"_s)) << tres.join(u'|').toStdString();
    EXPECT_FALSE(tres.contains(u"99888777000166"_s));
    EXPECT_TRUE(um.contains(u"99888777000166"_s));
    EXPECT_TRUE(um.contains(u"1/77"_s));
    for (const char16_t* marca : {u"Documento", u"sem", u"Valor Fiscal"})
        EXPECT_TRUE(um.contains(QString::fromUtf16(marca)));
    EXPECT_TRUE(um.contains(u"SEFAZ Autorizadora,  ou em www.cte.fazenda.gov.br/portal"_s));
    // RESPONSAVEL_SEGURO 4 is printed as "Emitente do CT-e", and the quantity 1500.5 comes out
    // with four decimals and a decimal comma.
    EXPECT_TRUE(um.contains(u"SEGURA A"_s) && um.contains(u"Emitente do CT-e"_s) &&
                um.contains(u"1500,5000"_s));
    EXPECT_FALSE(tres.contains(u"SEGURA B"_s) || tres.contains(u"800,0000"_s));
    // The components, then the tariff: 300.00 over 1.5005 t.
    EXPECT_TRUE(um.contains(u"FRETE PESO"_s) && um.contains(u"300,00"_s));
    // The quantity 1500.5 divided by 1000 is 1.5005, and 300 / 1.5005 = 199.933, printed as
    // 199,93.
    EXPECT_TRUE(um.contains(u"TARIFA"_s) && um.contains(u"199,93"_s)) << um.join(u'|').toStdString();
}

TEST_F(ImpressaoCTeTest, PreviewDeCTeManualEmDigitacaoMostraORCT)
{
    CTe(10, u"D"_s, 801);
    exec(u"UPDATE KORDA_FIS.CTE SET ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 10"_s);
    Motorista(1, 10, u"JOAO"_s);
    QString relatorio;
    bool habilitadoDepois = false;
    NaTela(
        {10},
        [&](TF_eDoc& t) {
            // The click returns once the scripted preview has closed, so the state read next is
            // the one the handler leaves behind.
            t.btnPreview->click();
            habilitadoDepois = t.btnPreview->isEnabled();
        },
        [&] {
            script.expectForm<TF_Preview>([&](TF_Preview& p) {
                // One pass of the event loop lets a queued report run. If it has not run by then,
                // the enter handler of NumEdit1 is called directly, so that the check on Executed
                // does not depend on timing.
                QCoreApplication::processEvents();
                if (!p.Executed)
                    p.NumEdit1Enter(&p);
                EXPECT_TRUE(p.Executed);
                relatorio = p.windowTitle();
                return ui::mrCancel;
            });
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Impressoes().isEmpty()) << "a CT-e in typing is not the service's to render";
    EXPECT_TRUE(habilitadoDepois);
    // The preview put its id in key list 25 and left list 5 empty, which tells this report apart
    // from the conference sheet.
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 25 AND NUMERO = 10"_s), u"1");
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5"_s), u"0");
}

TEST_F(ImpressaoCTeTest, CTeRecebidoComExcecaoNaRespostaLogaEmVermelhoENaoImprime)
{
    const QString chave = ChaveCTe(990);
    // The CT-e exists here as an incoming invoice with ID_NOTA_FISCAL 700, the value later bound
    // to the query; no row is added to the CTE table.
    exec(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
         u"ESPECIE, "
         u"ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, IMPORTADA) VALUES (70, 1, 990, 'CTE', 700, '%1', 1)"_s.arg(
             chave));
    // The failure arrives as a plain text body where a document is expected. Its mixed letter case
    // requires the word to be recognised whatever its case.
    const QString resposta = u"Erro: ExCePtIoN ao gerar o documento"_s;
    servico.route("GET", fakes::FakeDocManager::printPath(u"cte"_s), fakes::HttpAnswer::text(resposta));
    TF_eDoc f(banco.get());
    f.fncSetIdentificador(u"Ex_F_Nota_Entrada_Novo"_s);
    // The form is used without going through gerenciarCTe, so the test itself supplies the login
    // that points the transport at the fake service.
    TLoginEdoc login;
    login.host = servico.host();
    login.porta = servico.portText();
    login.grupo = u"G"_s;
    login.usuario = u"u"_s;
    login.senha = u"p"_s;
    login.cnpj = u"12345678000199"_s;
    login.delimitador = u"|"_s;
    f.nucleo().transporte().configure(login);
    db::Query& destinadas = f.nucleo().Q_NotasDestinadas();
    // The parameter has to be bound before Open, because it selects the received document both
    // actions work on.
    destinadas.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsInteger(700);
    destinadas.Open();
    // Preview and print run in turn on the same form. Each must ask the service once, hence the
    // two requests counted below, and neither may hand a file to the shell.
    for (auto acao : {&TF_eDoc::previewFacade, &TF_eDoc::imprimeFacade}) {
        (f.*acao)();
        EXPECT_EQ(Cor(f, resposta), QColor(Qt::red));
    }
    EXPECT_EQ(Impressoes().size(), 2);
    EXPECT_TRUE(shell.opened().isEmpty());
}

} // namespace
