/*
 * Checks the two ways an NFS-e preview can go: a note in typing is drawn as a conference copy in
 * the preview form, while an authorised one is fetched as a PDF and opened through the shell. Key
 * list 5 of CLAUSULA_IN tells them apart, with one row after the first way and none after the
 * second. EsperaPreview has to be called before the click, as it queues the form the window will
 * open.
 */
#include "NFSeNativoFixture.h"

#include "module/framework/U_Preview.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>

namespace {

class PreviewNFSeTest : public NFSeNativoTest {
protected:
    // The preview the next action opens, its first page's texts noted.
    void EsperaPreview()
    {
        // Queued rather than scripted at once, because the manager window's own expectation must
        // come first in the script.
        roteiro.push_back([this] {
            script.expectForm<TF_Preview>([this](TF_Preview& p) {
                QCoreApplication::processEvents();
                // If the report has not run once the pending events are processed, this call
                // starts it, so that the viewer has a document to read.
                if (!p.Executed)
                    p.NumEdit1Enter(&p);
                // Without a document `textos` stays empty and the checks on its contents fail,
                // instead of a null pointer being followed.
                if (p.ppViewer1->document())
                    textos = report::testing::pageTexts(*p.ppViewer1->document(), 0);
                return ui::mrCancel;
            });
        });
    }
    QStringList textos;
};

TEST_F(PreviewNFSeTest, TheInProcessPreviewShowsTheConferenceCopyOfAnNFSeNotAuthorised)
{
    NFSe(9001, QStringLiteral("D"), 15);
    EsperaPreview();
    QStringList log;
    NaTelaNativa({9001}, [&](TF_eDoc_Nativo& f) {
        MarcaTodas(f);
        ASSERT_TRUE(f.btnPreview->isEnabled());
        f.btnPreview->click();
        log = Log(f);
        // A preview must leave the note in typing ready to be sent.
        EXPECT_TRUE(f.btnEnvia->isEnabled());
    });
    EXPECT_TRUE(textos.contains(QStringLiteral("Dados do Tomador de Serviço")))
        << textos.join(u'|').toStdString();
    // Amount and rate show the same figure, as 17,59% of 100,00 does.
    EXPECT_TRUE(textos.contains(QStringLiteral("17,59 (17,59%) Fonte IBPT")));
    // The NFS-e preview writes no progress lines.
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5")), u"1");
}

TEST_F(PreviewNFSeTest, TheWebPreviewFetchesTheAuthorisedNFSeFromTheService)
{
    NFSe(9001, QStringLiteral("A"), 15);
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = 'NFSE15' WHERE ID_NOTA_FISCAL = 9001"));
    servico.servePrint(QStringLiteral("nfse"), QStringLiteral("NFSE15"),
                       fakes::FakeDocManager::samplePdf(QStringLiteral("NFS-e 15")));
    NaTela({9001}, [&](TF_eDoc& f) { f.btnPreview->click(); });
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().contains(QStringLiteral("Danfe")));
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + QStringLiteral("/15.pdf")));
    // Nothing was left for the conference copy.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 5")), u"0");
}

} // namespace
