/*
 * Clicks the print, preview and export buttons of the NFS-e list with an authorised note and a
 * second one ticked, and checks what reaches the fake service, the recording shell, the disk and
 * the window's log. A test first queues the dialogs it expects in `roteiro`, then calls Clica,
 * which opens the window, ticks the rows, clicks and copies the log. The queue has to be filled
 * before Clica, because NaTelaNativa runs those steps just before it opens the manager and then
 * clears them. The checks on requests, files and `log` come after the window has closed.
 */
#include "NFSeNativoFixture.h"

#include "module/framework/U_Preview.h"
#include "module/framework/U_Utilitarios_Hash.h"

#include <QFile>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The NFS-e 15 (authorised, key NFSE15) and 16 (in typing) of company 1 on
// the in-process manager's NFS-e tab, every row ticked; the service renders
// the authorised one.
class ImpressaoNFSeNativoTest : public NFSeNativoTest {
protected:
    void SetUp() override
    {
        NFSeNativoTest::SetUp();
        NFSe(9001, u"A"_s, 15);
        NFSe(9002, u"D"_s, 16);
        exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = 'NFSE15' WHERE ID_NOTA_FISCAL = 9001"_s);
        servico.servePrint(u"nfse"_s, u"NFSE15"_s, fakes::FakeDocManager::samplePdf(u"NFS-e 15"_s));
    }
    // With 0 the print button asks the service to print (ModoImpressao=Impressora); with 1 it
    // fetches the PDF (url=1) and the file is printed through the shell.
    void ModoPdf(int pdf)
    {
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = %1 WHERE CODIGO_EMPRESA = 1"_s.arg(
            pdf));
    }
    // Direct printing and PDF fetching both land on this one path, so a test has to look at the
    // end of the target to tell them apart.
    QList<fakes::HttpRequest> Impressoes() const
    {
        return servico.requests("GET", fakes::FakeDocManager::printPath(u"nfse"_s));
    }
    // Clicks the button with both NFS-e ticked; notes the log.
    void Clica(QPushButton* TF_eDoc::*botao)
    {
        // The button comes as a pointer to member, so one helper serves print, preview and export.
        // A failed ASSERT_TRUE leaves this lambda alone: the test body still runs on, with `log`
        // empty.
        NaTelaNativa({9001, 9002}, [&](TF_eDoc_Nativo& f) {
            MarcaTodas(f);
            ASSERT_TRUE((f.*botao)->isEnabled());
            (f.*botao)->click();
            log = Log(f);
            // The button must be usable again after the action, also when the service has refused
            // the note.
            EXPECT_TRUE((f.*botao)->isEnabled());
        });
    }
    QStringList log;
};

TEST_F(ImpressaoNFSeNativoTest, DirectPrintingAsksTheServiceToPrintTheAuthorisedNFSeOnly)
{
    ModoPdf(0);
    roteiro.push_back([this] {
        script
            .expect(u"Os Documentos 16 não serão impressos pois não se encontram Autorizados, Cancelados ou "
                    u"Denegados!\rOS outros Documentos Selecionados foram impressos!"_s)
            .ofType(ui::mtWarning);
    });
    Clica(&TF_eDoc::btnImprime);
    const QList<fakes::HttpRequest> pedidos = Impressoes();
    ASSERT_EQ(pedidos.size(), 1) << log.join(u'\n').toStdString();
    // Just the tail is compared. The city has an accented letter and is checked on its own through
    // query(), in readable form.
    EXPECT_TRUE(pedidos[0].target.endsWith(
        "&NumRPS=15&SerieRPS=1&ChaveNota=NFSE15&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0"))
        << pedidos[0].target.toStdString();
    EXPECT_EQ(pedidos[0].query(u"NomeCidade"_s), u"Uberlândia");
    // The service does the printing here, so nothing may go to the local shell.
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(ImpressaoNFSeNativoTest, PdfModeFetchesTheNFSeAndPrintsTheMergedFile)
{
    ModoPdf(1);
    roteiro.push_back([this] {
        script.expect(
            u"Os Documentos 16 não serão impressos pois não se encontram Autorizados, Cancelados ou "
            u"Denegados!\rOS outros Documentos Selecionados foram impressos!"_s);
    });
    Clica(&TF_eDoc::btnImprime);
    const QList<fakes::HttpRequest> pedidos = Impressoes();
    ASSERT_EQ(pedidos.size(), 1) << log.join(u'\n').toStdString();
    // Fetching the PDF sends a lower-case `url=1` and drops the printer, mode and quantity
    // parameters of direct printing.
    EXPECT_TRUE(pedidos[0].target.endsWith("&NumRPS=15&SerieRPS=1&ChaveNota=NFSE15&url=1"))
        << pedidos[0].target.toStdString();
    // The fetched PDF is named after the RPS number, 15; the file that goes to the printer is a
    // different one, whose name starts with Danfe.
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + u"/15.pdf"_s));
    ASSERT_EQ(shell.printed().size(), 1);
    EXPECT_TRUE(shell.printed().front().startsWith(shell.tempFolder() + u"/Danfe"_s))
        << shell.printed().front().toStdString();
    EXPECT_TRUE(shell.opened().isEmpty());
}

TEST_F(ImpressaoNFSeNativoTest, AServiceRefusalEndsThePrintInRed)
{
    ModoPdf(0);
    // Registers key NFSE15 a second time, now with a refusal as the print answer, in place of the
    // plain one from SetUp.
    servico.servePrint(u"nfse"_s, u"NFSE15"_s, fakes::FakeDocManager::samplePdf(u"NFS-e 15"_s),
                       u"EXCEPTION,EspdManNFSeException,Impressora offline"_s);
    // The run ends at the refused NFS-e, before the next row is looked at:
    // its error in the log and no result message after it.
    Clica(&TF_eDoc::btnImprime);
    EXPECT_EQ(Impressoes().size(), 1);
    EXPECT_EQ(log, QStringList{u"EXCEPTION,EspdManNFSeException,Impressora offline"_s});
}

TEST_F(ImpressaoNFSeNativoTest, ThePreviewOpensTheTickedNFSeWithoutProgressLines)
{
    // This form shows the copy of 16; the authorised 15 goes to the shell as a PDF instead.
    roteiro.push_back([this] { script.expectForm<TF_Preview>([](TF_Preview&) { return ui::mrCancel; }); });
    Clica(&TF_eDoc::btnPreview);
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().startsWith(shell.tempFolder() + u"/Danfe"_s));
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + u"/15.pdf"_s));
    // The NFS-e in typing is the conference copy's.
    EXPECT_EQ(Valor(u"SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5"_s), u"9002");
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(ImpressaoNFSeNativoTest, TheExportWritesTheServicesXmlInTheAnsiCodePage)
{
    // Takes 16 out of typing, so that both ticked notes are exported: two requests and two files.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 9002"_s);
    const QString xml = u"<NFSe><Descricao>Manutenção – São Paulo</Descricao></NFSe>"_s;
    NoServico(u"9001"_s, u"15"_s, u"55"_s).xml = xml;
    NoServico(u"9002"_s, u"16"_s, u"56"_s).xml = u"<NFSe>16</NFSe>"_s;
    QTemporaryDir destino;
    // Capturing `destino` by reference holds because the step runs inside Clica, while the folder
    // still exists.
    roteiro.push_back([&] {
        script.expect(u"Deseja realmente Exportar o XML?"_s).ofType(ui::mtConfirmation).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, destino.path());
    });
    Clica(&TF_eDoc::btnExporta);
    EXPECT_EQ(nfse.requests(fakes::NfseStore::exportaxml).size(), 2);
    QFile arquivo(destino.path() + u"/15.xml"_s);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    EXPECT_EQ(bytes, TextoAnsi(xml));
    // In Windows-1252 ç is E7, ã is E3 and the en dash is 96, one byte apiece. The dash matters:
    // Latin-1 has no such character, so a Latin-1 writer would fail here.
    EXPECT_TRUE(bytes.contains("Manuten\xe7\xe3o \x96 S\xe3o")) << bytes.toStdString();
    EXPECT_TRUE(QFile::exists(destino.path() + u"/16.xml"_s));
    EXPECT_EQ(log, (QStringList{u"Recuperando XML"_s, u"Recuperando XML"_s, QString(),
                                u"Xml gerado com Sucesso no caminho: "_s + destino.path()}));
}

TEST_F(ImpressaoNFSeNativoTest, AnExportTheServiceRefusesIsShownAndLogged)
{
    QTemporaryDir destino;
    // Both notes can be exported, but neither was put on the service. The single "Recuperando XML"
    // in the log shows that the run stops at 15.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 9002"_s);
    roteiro.push_back([&] {
        script.expect(u"Deseja realmente Exportar o XML?"_s).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, destino.path());
        script.expect(u"Problemas ao exportar XML!\rEXCEPTION,EspdManNFSeException,RPS 15 não encontrado"_s)
            .ofType(ui::mtError);
    });
    Clica(&TF_eDoc::btnExporta);
    EXPECT_FALSE(QFile::exists(destino.path() + u"/15.xml"_s));
    EXPECT_EQ(
        log,
        (QStringList{u"Recuperando XML"_s, u" "_s,
                     u"Problemas ao exportar XML!\rEXCEPTION,EspdManNFSeException,RPS 15 não encontrado"_s}));
}

} // namespace
