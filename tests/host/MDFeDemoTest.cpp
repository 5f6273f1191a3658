// Company 1's MDF-e 1211 as the tour walks it from the host's
// "Gerenciador e-Doc" menu: sent, its XML exported, closed.

#include "tests/host/HostDemo.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Drives the e-doc manager form through a send, an XML export and a closing of one MDF-e, all
// inside the callback that runs while the form is open. The two log snapshots and the temporary
// folder outlive the form, so the log texts, the stored status and the exported file are checked
// after it has closed.
TEST_F(HostDemoTest, MDFe1211EnviadaExportadaEEncerrada)
{
    // Read before the form opens because the export check needs it: the file is looked up as this
    // 44-digit key plus ".xml".
    const QString chave = valor(u"SELECT CHAVE_ACESSO FROM KORDA_FIS.MDFE WHERE ID_MDFE = 9211"_s);
    ASSERT_EQ(chave.size(), 44);
    QTemporaryDir pasta;
    ui::testing::DialogScript script;
    QStringList envio, encerramento;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(u"TabSheetMDFe"_s));
        t.btnEnvia->click();
        envio = logGerenciador(t);
        // Both answers are queued before the click that raises the dialogs, in the order they
        // appear: confirmation, then folder.
        script.expect(u"Deseja realmente Exportar o XML?"_s).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, pasta.path());
        t.btnExporta->click();
        script.expect(u"Deseja realmente Encerrar esta(s) MDFe(s)?"_s).answer(ui::mrYes);
        t.btnEncerra->click();
        encerramento = logGerenciador(t);
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(u"MDF-e 1211 (em digitação, NF-e 5513)"_s));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(envio, (QStringList{u"Montando lote de envio MDFe..."_s, u"MDFe 1211 adicionado ao lote."_s,
                                  u"Enviando Lote...aguardando retorno da SEFAZ"_s,
                                  u"MDFe: 1211 : Resultado: 100  Autorizado o uso do MDF-e"_s, QString()}));
    // first() and last() on an empty list are undefined, so an empty log has to stop the test
    // here.
    ASSERT_FALSE(encerramento.isEmpty());
    EXPECT_EQ(encerramento.first(), u"Configurando Encerramento...");
    EXPECT_EQ(encerramento.last(), u"MDFe: 1211 : Resultado: 135  Evento registrado e vinculado a MDF-e");
    EXPECT_EQ(valor(u"SELECT SITUACAO_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE = 9211"_s), u"E");
    QFile xml(QDir(pasta.path()).filePath(chave + u".xml"_s));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly)) << xml.fileName().toStdString();
    EXPECT_TRUE(xml.readAll().contains(chave.toUtf8()));
}

} // namespace
