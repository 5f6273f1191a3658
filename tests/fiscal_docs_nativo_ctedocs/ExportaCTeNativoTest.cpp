/*
 * Drives the export button of the CT-e tab through scripted dialogs, then compares the files left
 * in a temporary folder with the stored XML. Exporta queues the confirmation, the folder answer
 * and, if one is given, the error dialog before it clicks, because they are expected to come up
 * during the click. Arquivo then reads each result back by access key, and Log gives the lines the
 * user was left with.
 */
#include "CTeDocumentosNativoFixture.h"

#include <QTemporaryDir>

namespace {

class ExportaCTeNativoTest : public CTeDocumentosNativoTest {
protected:
    QString Arquivo(int numero)
    {
        // The file is named after the access key, so number 801 is looked for as ChaveCTe(801)
        // plus ".xml". One that cannot be opened yields "(nenhum)", which keeps a missing file
        // apart from an empty one.
        QFile f(destino.filePath(ChaveCTe(numero) + QStringLiteral(".xml")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(nenhum)");
    }
    // "Exporta" confirmed into `destino`; `erro` is the error dialog expected, if any.
    void Exporta(TF_eDoc_Nativo& t, Script& script, const QString& erro = {})
    {
        script.expect(QStringLiteral("Deseja realmente Exportar o XML?")).answer(ui::mrYes);
        script.next().ofKind(ui::DialogKind::Folder).answer(ui::mrOk, destino.path());
        if (!erro.isEmpty())
            script.expect(erro).ofType(ui::mtError);
        t.btnExporta->click();
        // Checked with and without an error dialog, so the button has to be enabled again after a
        // failed export too.
        EXPECT_TRUE(t.btnExporta->isEnabled());
    }
    QTemporaryDir destino;
};

TEST_F(ExportaCTeNativoTest, ExportaOXmlGravadoNaPasta)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("C"));
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) { Exporta(t, script); });
    EXPECT_EQ(Arquivo(801), XmlCTe(801));
    EXPECT_EQ(Arquivo(802), XmlCTe(802));
    // One retrieval line per CT-e, two here, but a single blank and a single success line for the
    // whole batch.
    EXPECT_EQ(Log(),
              (QStringList{QStringLiteral("Recuperando XML"), QStringLiteral("Recuperando XML"), QString(),
                           QStringLiteral("Xml gerado com Sucesso no caminho: ") + destino.path()}));
}

TEST_F(ExportaCTeNativoTest, XmlVazioOuRespostaDeErroParamComOMotivo)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("A"));
    // This third CT-e keeps a good XML, so its missing file below can only mean that the export
    // stopped, not that it skipped one.
    CTeDoTomador(12, 803, QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = NULL WHERE ID_CTE = 11"));
    const QString vazio = QStringLiteral("Problemas ao exportar XML!\rO CTe não possui XML gravado.");
    NaAbaCTe({10, 11, 12}, [&](TF_eDoc_Nativo& t, Script& script) { Exporta(t, script, vazio); });
    // The first is written; the export stops at the second.
    EXPECT_EQ(Arquivo(801), XmlCTe(801));
    EXPECT_EQ(Arquivo(802), u"(nenhum)");
    EXPECT_EQ(Arquivo(803), u"(nenhum)");
    EXPECT_EQ(Log(Qt::red), (QStringList{QStringLiteral(" "), vazio}));

    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ARQUIVO_CTE = 'Exception: XML nao localizado' "
                        "WHERE ID_CTE = 11"));
    // Stored text that is an error reply is not written to a file: it follows the \r in the
    // message, after a space that the empty case does not have.
    const QString erro = QStringLiteral("Problemas ao exportar XML!\r Exception: XML nao localizado");
    NaAbaCTe({11}, [&](TF_eDoc_Nativo& t, Script& script) { Exporta(t, script, erro); });
    EXPECT_EQ(Arquivo(802), u"(nenhum)");
    EXPECT_EQ(Log(Qt::red), (QStringList{QStringLiteral(" "), erro}));
}

TEST_F(ExportaCTeNativoTest, RecusaDigitadaENadaMarcado)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        // 802 is in typing, which refuses the whole selection: 801 is authorised but gets no file
        // either. No confirmation or folder answer is queued, so the click has to end at the
        // warning.
        script
            .expect(QStringLiteral("A(s) CTe(s) 802 selecionada(s) não podem ser exportadas! Somente é "
                                   "permitido exportar XML de CTes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnExporta->click();
        Desmarca(t);
        script.expect(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ")).ofType(ui::mtWarning);
        t.btnExporta->click();
    });
    EXPECT_EQ(Arquivo(801), u"(nenhum)");
}

} // namespace
