/*
 * Drives the import mapping forms through the buttons whose results leave the program: the DANFE
 * download and the divergence report. SetUp prepares the database, the fake service, the workspace
 * and a form bound to one invoice; a test then calls Preview or Relatorio and checks the recorded
 * requests, the opened paths or the texts printed on the pages. The login row is read when the
 * button is pressed, so a test may still change it after SetUp. Several tests replace the form
 * held by the fixture with the V2 one and run the same helpers on it.
 */
#include "BancoDemo.h"
#include "DocumentosXml.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/net/NetError.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/ui/Controls.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <variant>

namespace {

// These are the digits of the Id that documentos::NFe writes, without its "NFe" prefix, so the key
// bound to the form and the bound document agree.
const QString kChaveSaidas = u"35251122222222000122550010000123451000012345"_s;
// Begins with the %PDF signature, which the HTML body served in the failure test lacks. The tests
// compare the saved bytes and never render them.
const QByteArray kPdf = "%PDF-1.4\n% danfe\n%%EOF\n";

// The workspace open on the demo database, company 1's document-manager
// login at a loopback fake, and the mapping form bound to an NF-e.
class SaidasTest : public BancoDemoTest {
protected:
    void SetUp() override
    {
        BancoDemoTest::SetUp();
        // The service has to be listening before the INSERT below, because the port it was given
        // is bound there as XML_PORTA.
        ASSERT_TRUE(gerenciador.start());
        // The demo's own login of company 1 points at the demo's service.
        Executa("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        Executa(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, "
            "XML_SENHA, EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, :H, :P, '7', 'admin', "
            "'s3nh@', ';', 2)",
            {rtl::Variant(fakes::FakeHttpServer::host()), rtl::Variant(gerenciador.portText())});
        // The workspace is reached through this global pointer: the tests read ServerURL and
        // redtResultado from it after a press, so it must exist before the form is used.
        F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
        F_Nota_Entrada_Novo->show();
        QApplication::processEvents();
        form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>();
        // The document, key, species and company are all set before ExecutaWS, which is the call
        // that binds them.
        form->Motor.XMLDocument1 = documentos::NFe({documentos::Item{}});
        form->Motor.nChaveAcesso = kChaveSaidas;
        form->Motor.nEspecie = u"NFE"_s;
        form->Motor.CodigoEmpresa = 1;
        form->Motor.ExecutaWS(u"NFE"_s);
    }

    void TearDown() override
    {
        // The mapping form goes first, while the workspace it works through still exists. Pending
        // deferred deletions are then flushed before the base fixture takes down its own part.
        form.reset();
        delete F_Nota_Entrada_Novo;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancoDemoTest::TearDown();
    }

    // Presses "&DANFE"; the error it ends with, empty when none.
    QString Preview()
    {
        // A failure can arrive as either of two exception types, one for application messages and
        // one for network errors. Both are reduced to their text, so a test can compare the
        // outcome with a single string.
        try {
            form->btnPreviewClick(form->btnPreview);
        } catch (const Excecao& e) {
            return e.mensagem();
        } catch (const net::Error& e) {
            return e.message();
        }
        return {};
    }

    // The texts of the preview's pages, in order.
    static QStringList Textos(const TF_Preview& p)
    {
        QStringList r;
        // The viewer may hold no document, in which case the list stays empty instead of the null
        // pointer being followed. Page items that are not text, such as other variant
        // alternatives, are skipped.
        const report::Document* d = p.ppViewer1->document();
        if (!d)
            return r;
        for (const report::Page& pagina : d->pages)
            for (const report::PageItem& item : pagina.items)
                if (const auto* t = std::get_if<report::TextItem>(&item))
                    r << t->text;
        return r;
    }

    QStringList Relatorio()
    {
        QStringList textos;
        // The script must be in place before the click, because the preview is handled while
        // B_NovoClick is still running. The callback copies the texts out while the window is open
        // and then answers mrCancel to close it. The pending count of zero proves that the preview
        // really appeared, since otherwise an empty list could pass for an empty report.
        ui::testing::DialogScript script;
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&p));
            QApplication::processEvents();
            textos = Textos(p);
            return ui::mrCancel;
        });
        form->B_NovoClick(form->B_Novo);
        EXPECT_EQ(script.pending(), 0u);
        return textos;
    }

    fakes::FakeDocManager gerenciador;
    os::RecordingShell shell;
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;
};

TEST_F(SaidasTest, TheDanfeIsFetchedThroughTheWorkspaceAndOpened)
{
    gerenciador.serveDanfe(kChaveSaidas, kPdf);
    EXPECT_EQ(Preview(), QString());
    const QString arquivo = shell.tempFolder() + u'/' + kChaveSaidas + u".pdf"_s;
    EXPECT_EQ(shell.opened(), QStringList{arquivo});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kPdf);

    // Filtering by method and path and requiring one match pins the print endpoint to a single
    // call per press.
    const QList<fakes::HttpRequest> pedidos = gerenciador.requests("GET", fakes::FakeDocManager::nfeImprime);
    ASSERT_EQ(pedidos.size(), 1);
    const fakes::HttpRequest& r = pedidos.at(0);
    EXPECT_EQ(r.target, "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + kChaveSaidas.toUtf8() + "&Url=1");
    EXPECT_EQ(r.header("encode"), "true");
    EXPECT_EQ(r.header("cnpj"), "12345678000195");
    EXPECT_EQ(r.header("grupo"), "7");
    // Basic authentication is the Base64 of user, colon and password, here built from the
    // XML_USUARIO and XML_SENHA that SetUp inserted.
    EXPECT_EQ(r.header("Authorization"), "Basic " + QByteArray("admin:s3nh@").toBase64());
    EXPECT_EQ(F_Nota_Entrada_Novo->ServerURL,
              u"http://"_s + fakes::FakeHttpServer::host() + u':' + gerenciador.portText());

    // A second preview of the same document overwrites the same file.
    EXPECT_EQ(Preview(), QString());
    // The recorder keeps both openings, and the same path twice shows that no numbered copy was
    // made.
    EXPECT_EQ(shell.opened(), (QStringList{arquivo, arquivo}));
}

TEST_F(SaidasTest, TheSecondGenerationFormFetchesTheDanfeOfAnNFe310)
{
    // The V2 form is held through the pointer to the V3 type. Replacing it discards the bindings
    // SetUp made, so the document, key, species and company are set again before the press.
    form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>();
    form->Motor.XMLDocument1 =
        documentos::NFe({documentos::Item{}}).replace(u"versao=\"4.00\""_s, u"versao=\"3.10\""_s);
    form->Motor.nChaveAcesso = kChaveSaidas;
    form->Motor.nEspecie = u"NFE"_s;
    form->Motor.CodigoEmpresa = 1;
    // This goes through the form's own ExecutaWS, whereas SetUp calls the one of Motor.
    form->ExecutaWS(u"NFE"_s);
    gerenciador.serveDanfe(kChaveSaidas, kPdf);
    EXPECT_EQ(Preview(), QString());
    const QList<fakes::HttpRequest> pedidos = gerenciador.requests("GET", fakes::FakeDocManager::nfeImprime);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos.at(0).target,
              "/ManagerAPIWeb/nfe/imprime?ChaveNota=" + kChaveSaidas.toUtf8() + "&Url=1");
    EXPECT_EQ(shell.opened(), QStringList{shell.tempFolder() + u'/' + kChaveSaidas + u".pdf"_s});
}

TEST_F(SaidasTest, AFailedDownloadIsReportedAndNothingIsOpened)
{
    // The service answers its exception instead of an address.
    gerenciador.serveDanfe(u"35000000000000000000000000000000000000000000"_s, kPdf);
    // The fake was given a PDF for a different key, so the lookup of this one fails and the
    // service's own exception text is appended to the message.
    EXPECT_EQ(Preview(), u"Não foi possível obter o DANFE da chave "_s + kChaveSaidas +
                             u": EXCEPTION,EspdManNFeHandleNotFoundException,Nota "_s + kChaveSaidas +
                             u" não encontrada"_s);
    // The address serves something that is no PDF.
    gerenciador.serveDanfe(kChaveSaidas, "<html>erro</html>");
    EXPECT_EQ(Preview(), u"Não foi possível obter o DANFE da chave "_s + kChaveSaidas +
                             u": o serviço não devolveu um arquivo PDF."_s);
    // Refused content must not be left behind under the name a later preview would open.
    EXPECT_FALSE(QFile::exists(shell.tempFolder() + u'/' + kChaveSaidas + u".pdf"_s));
    // The address answers an error status.
    gerenciador.route("GET", "/danfe/" + kChaveSaidas.toUtf8() + ".pdf",
                      fakes::HttpAnswer::text(u"falhou"_s, 500));
    EXPECT_FALSE(Preview().isEmpty());
    // Checked after the three failures together, so none of them may have reached the shell.
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(SaidasTest, IncompleteParametersStopThePreviewBeforeAnyRequest)
{
    Executa("UPDATE KORDA_NFE.PARAMETROS SET XML_SENHA = NULL");
    EXPECT_EQ(Preview(), u"Atenção! Host não configurado para CNPJ 12345678000195"_s);
    // The caller's message speaks of the host, while the precise cause, the missing password, goes
    // to the workspace's result box.
    EXPECT_TRUE(
        F_Nota_Entrada_Novo->redtResultado->toPlainText().contains(u"Atenção! Senha não configurada!"_s));
    EXPECT_TRUE(gerenciador.requests().isEmpty());
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(SaidasTest, TheDivergenceReportListsTodaysDivergencesOfTheCompany)
{
    // Each row breaks one condition of the report: 90 belongs to company 1 but is from yesterday,
    // 91 is from today but belongs to company 2.
    Executa("INSERT INTO KORDA_MAT.DIVERGENCIA_XML (ID_DIVERGENCIA_XML, DATA_IMPORTACAO, USUARIO_IMPORTACAO, "
            "CHAVE_NFE, CODIGO_EMPRESA, CODIGO_RETORNO_SEFAZ) VALUES "
            "(90, SYSDATE - 1, 'ONTEM', 'K-ONTEM', 1, '217'), (91, SYSDATE, 'OUTRA', 'K-OUTRA', 2, '217')");
    const QStringList textos = Relatorio();
    EXPECT_TRUE(textos.contains(u"Cód. Divergencia"_s));
    EXPECT_TRUE(textos.contains(u"Descrição Divergencia"_s));
    EXPECT_TRUE(textos.contains(u"NF-e não consta na base de dados da SEFAZ"_s));
    EXPECT_TRUE(textos.contains(u"Uso Denegado"_s));
    // Counts the printed rows by their user: two rows already in the demo database qualify, and
    // neither inserted row adds to them.
    EXPECT_EQ(textos.count(u"DEMO"_s), 2);
    EXPECT_FALSE(textos.contains(u"K-ONTEM"_s));
    EXPECT_FALSE(textos.contains(u"K-OUTRA"_s));
    EXPECT_TRUE(textos.contains(u"Korda Demonstração Indústria e Comércio Ltda"_s));
    EXPECT_TRUE(textos.contains(u"Usuário: "_s + UsuarioBanco()));
}

// The earlier forms print the day's divergences in their own layout:
// title, company caption, columns in their order and the system's footer.
TEST_F(SaidasTest, TheEarlierFormsDivergenceReportHasItsOwnLayout)
{
    form = std::make_unique<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo>();
    // The report needs the company and nothing of the invoice, so no document is bound to this
    // form.
    form->Motor.CodigoEmpresa = 1;
    const QStringList textos = Relatorio();
    const QStringList esperados = {u"RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA"_s,
                                   u"Empresa:"_s,
                                   u"Korda Demonstração Indústria e Comércio Ltda"_s,
                                   u"Data Importação"_s,
                                   u"Cód. Divergencia"_s,
                                   u"Descrição Divergencia"_s,
                                   u"Chave NFe"_s,
                                   u"Usuário"_s,
                                   u"Uso Denegado"_s,
                                   u"Sistemas Corporativos - KORDA"_s,
                                   u"Usuário: "_s + UsuarioBanco()};
    // Starting at -1 lets the first text sit at index 0. A text that is absent also gives -1,
    // which is never greater than the last position, so absence and wrong order fail the same
    // comparison.
    qsizetype depois = -1;
    for (const QString& t : esperados) {
        const qsizetype em = textos.indexOf(t);
        EXPECT_GT(em, depois) << t.toStdString() << " in " << textos.join(u" | "_s).toStdString();
        depois = em;
    }
    EXPECT_FALSE(textos.contains(u"Divergências de Importação XML"_s));
    // The text after the prefix varies with the time of printing, so the line is matched by its
    // beginning and must occur once.
    EXPECT_EQ(std::count_if(textos.begin(), textos.end(),
                            [](const QString& t) { return t.startsWith(u"Emissão: "_s); }),
              1);
}

TEST_F(SaidasTest, ADayWithoutDivergencesGivesAnEmptyReport)
{
    Executa("DELETE FROM KORDA_MAT.DIVERGENCIA_XML");
    const QStringList textos = Relatorio();
    EXPECT_FALSE(textos.contains(u"DEMO"_s));
    EXPECT_FALSE(textos.contains(u"Uso Denegado"_s));
    // The footer proves that a page was printed; without it the two absences above would also hold
    // for a preview that had no document.
    EXPECT_TRUE(textos.contains(u"Usuário: "_s + UsuarioBanco()));
}

} // namespace
