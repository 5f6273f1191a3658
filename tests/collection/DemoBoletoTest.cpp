// The demo's boleto titles of three banks go through the run as they stand.
#include "module/collection/U_MensagemNossoNumero.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QLabel>

#include <gtest/gtest.h>

// Runs the boleto run over demo data in a memory-only database and checks what it stores. Key list
// 9 is refilled with three keys, the file launcher is swapped for one that only records, and two
// scripted dialogs answer the range warnings. Afterwards a join of titles and boletos is compared
// row by row, and the earlier launcher is put back.
TEST(DemoBoletoTest, TitulosDosTresBancosGeramBoletos)
{
    hostdb::registerDemoData();
    std::unique_ptr<db::Database> banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    DefineBancoDadosRotinas(banco.get());
    os::RecordingShell shell;
    QStringList executados;
    const TExecutaArquivo anterior =
        DefineExecutaArquivo([&executados](const QString& verbo, const QString& arquivo) {
            executados << verbo + u' ' + arquivo;
        });
    // The list is emptied first, so the run sees just these three keys. They are not title
    // numbers: three keys end in six titles, 96111 to 96116.
    banco->Execute(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 9"));
    banco->Execute(
        QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (9, 96101), (9, 96102), "
                       "(9, 96103)"));
    {
        ui::testing::DialogScript script;
        QStringList avisos;
        for (int i = 0; i < 2; ++i)
            script.expectForm<TF_MensagemNossoNumero>([&avisos](TF_MensagemNossoNumero& f) {
                avisos << f.lblMensagem->text().section(u'\r', 0, 0);
                return ui::mrOk;
            });
        TF_eDocImpressaoBoleto form;
        form.SetEnviaBoletoApenasSeNaoExistir(1);
        EXPECT_TRUE(form.GerenciarGeracaoBoleto(opEnviar, false, false));
        EXPECT_EQ(avisos, (QStringList{QStringLiteral("A faixa de nosso-número atual está acabando!!"),
                                       QStringLiteral("A faixa de nosso-número atual está acabando!!")}));
    }
    db::Query q(banco.get());
    // The first three digits of the digitable line are the bank code, so a row shows which bank
    // the line was built for. A title without a stored boleto would drop out of the join and
    // shorten the list.
    q.SQL.SetText(
        QStringLiteral("SELECT T.SEQUENCIAL_TITULO_RECEBER || '|' || T.NUMERO_TITULO_BANCO || '|' || "
                       "SUBSTR(T.LINHA_DIGITAVEL_BOLETO, 1, 3) || '|' || B.VALOR_BOLETO "
                       "FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.TITULO_RECEBER_BOLETO B "
                       "WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
                       "ORDER BY T.SEQUENCIAL_TITULO_RECEBER"));
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
        linhas << q.Fields(0).AsString();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("96111|1|237|1850,4"), QStringLiteral("96112|2|237|1850,4"),
                                   QStringLiteral("96113|96|341|920"), QStringLiteral("96114|97|341|920"),
                                   QStringLiteral("96115|12345670000000001|001|4300"),
                                   QStringLiteral("96116|12345670000000002|001|4300")}));
    // Six boletos but one launch: the run hands over a single merged file.
    EXPECT_EQ(executados.size(), 1);
    AplicacaoModulo().LiberaTudo();
    // The recording lambda holds a reference to a local list, so the earlier launcher must be back
    // before that list goes.
    DefineExecutaArquivo(anterior);
    DefineBancoDadosRotinas(nullptr);
}
