#include "hostdb/CteNativoDemoData.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/fiscal_docs/native_manager/U_eDoc_Nativo.h"
#include "module/framework/U_Preview.h"
#include "platform/db/Query.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/Document.h"
#include "platform/report/PdfMerge.h"
#include "platform/report/PreviewWidget.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo_cte/DemoCTeNativoFixture.h"
#include "tests/main/FixtureSql.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

class DemoCTeDocumentosNativoTest : public DemoCTeNativoTest {
protected:
    os::RecordingShell shell;
};

// The host's "CT-e 7801 da filial Curitiba (componentes)": in typing it is
// previewed in the conference DACTE; once sent, as the component's DACTE,
// and its e-mail goes to the sender's billing addresses (none in the demo).
TEST_F(DemoCTeDocumentosNativoTest, PreviewAntesEDepoisDoEnvioEEmailDoCTeDoMenu)
{
    Script script;
    QStringList titulos, vermelho;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            QCoreApplication::processEvents();
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            const report::Document* d = p.ppViewer1->document();
            titulos << (d ? d->title : QString());
            return ui::mrCancel;
        });
        t.btnPreview->click();
        EXPECT_TRUE(shell.opened().isEmpty());
        t.btnEnvia->click();
        t.btnPreview->click();
        script.expect(QStringLiteral("Deseja reenviar o email da CTe?")).answer(ui::mrYes);
        t.btnReenvia->click();
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            if (l.cor == QColor(Qt::red))
                vermelho << l.texto;
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, hostdb::DemoCteNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(titulos, QStringList{QStringLiteral("DACTE de Conferência")});
    EXPECT_EQ(teste::valor(*banco, QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoCteNativo)),
              u"A");
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(report::pdfPageCount(shell.opened().first()), 1);
    EXPECT_EQ(vermelho, QStringList{QStringLiteral("Não existe email cadastrado para destinatário: Aço Forte "
                                                   "Distribuidora de Metais Ltda, cte :7801")});
}

} // namespace
