/*
 * Follows the print and preview buttons of the manager window to what they produce. A print run
 * can take three roads: one file per note to the chosen printer, a report through the direct
 * printer for a cancelled note with the stripe, or a single merged PDF to the default printer. The
 * tests also fix which situations are refused, how the closing message lists them, and how a
 * component error ends the run. The last two cover the preview from an XML folder and the
 * communication failure panel.
 */
#include "ImpressaoNativoFixture.h"

#include "platform/report/PdfMerge.h"
#include "platform/ui/Controls.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Joined after the list of numbers, as in "Os Documentos 12" plus this text. The second piece
// follows only when something else was printed. Both are compared character by character,
// including the carriage return and the capitals.
const QString Recusa = u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;
const QString Outros = u"\rOS outros Documentos Selecionados foram impressos!"_s;

TEST_F(ImpressaoNativoTest, DiretaImprimeOsAutorizadosPeloComponenteEListaOsOutros)
{
    struct Caso {
        const char* nome;
        QList<std::tuple<QString, int, int>> notas; // situation, number, form
        QString mensagem;
        QStringList impressas; // numbers
    };
    // The same situation D is refused with form 1 and printed with form 5, so the form counts as
    // well as the situation. The last case has no closing sentence about other documents, since
    // nothing was printed.
    const Caso casos[] = {
        {"autorizada e em digitação",
         {{u"A"_s, 11, 1}, {u"D"_s, 12, 1}},
         u"Os Documentos 12"_s + Recusa + Outros,
         {u"11"_s}},
        {"contingência em digitação imprime",
         {{u"D"_s, 14, 5}},
         u"Documentos impressos na impressora padrão!"_s,
         {u"14"_s}},
        {"denegada em Normal não", {{u"G"_s, 15, 1}}, u"Os Documentos 15"_s + Recusa, {}},
    };
    Parametros(0, 0);
    // Ids keep counting across the cases (1 and 2, then 3, then 4) because the notes stay in the
    // table; only the load list rows are deleted each time.
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
        // The shell keeps its records for the whole test, so each case looks only at what came
        // after this mark: 0, then 1, then 2.
        const qsizetype antes = shell.printed().size();
        QList<int> ids;
        QStringList esperadas;
        for (const auto& [situacao, numero, forma] : c.notas) {
            NotaComXml(++id, situacao, numero, forma);
            ids << id;
            if (c.impressas.contains(QString::number(numero)))
                esperadas << shell.tempFolder() + u'/' + Chave(numero, forma) + u"-impressao.pdf"_s;
        }
        NoRomaneio(
            ids,
            [&](TF_eDoc_Nativo& t) {
                ASSERT_TRUE(t.btnImprime->isEnabled());
                t.btnImprime->click();
                EXPECT_TRUE(t.btnImprime->isEnabled()) << "the buttons come back";
                EXPECT_EQ(Log(t, Qt::red), QStringList());
            },
            [&] {
                // The dialog type follows from the text: a message starting with "Os" lists
                // refused notes and is a warning, the other is plain information.
                script.expect(c.mensagem)
                    .ofType(c.mensagem.startsWith(u"Os") ? ui::mtWarning : ui::mtInformation);
            });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(shell.printed().mid(antes), esperadas);
        for (qsizetype i = antes; i < shell.printed().size(); ++i) {
            EXPECT_EQ(shell.printOptions().at(i).printer, u"Laser1"_s);
            EXPECT_TRUE(shell.printedContents().at(i).startsWith("%PDF-"));
        }
    }
    // Without a cancelled note to stripe, nothing takes the direct printer road.
    EXPECT_TRUE(relatorios.empty());
}

TEST_F(ImpressaoNativoTest, UltimaCanceladaComTarjaVaiAImpressoraComoDocumentoCancelado)
{
    NotaComXml(1, u"A"_s, 11);
    NotaComXml(2, u"C"_s, 12);
    Parametros(0, 1);
    NoRomaneio(
        {1, 2}, [](TF_eDoc_Nativo& t) { t.btnImprime->click(); },
        [&] { script.expect(u"Documentos impressos na impressora padrão!"_s).ofType(ui::mtInformation); });
    // The two notes part ways: 11 goes to the spooler as a file, while 12 appears only as a report
    // on the direct printer.
    EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + Chave(11) + u"-impressao.pdf"_s});
    ASSERT_EQ(relatorios.size(), 1u);
    const QStringList textos = Textos(relatorios[0]);
    // The stripe's words are three separate text items, the middle one a blank, so the check finds
    // the first and compares the run of three.
    const qsizetype documento = textos.indexOf(u"Documento"_s);
    ASSERT_GE(documento, 0) << textos.join(u'|').toStdString();
    EXPECT_EQ(textos.mid(documento, 3), (QStringList{u"Documento"_s, u" "_s, u"Cancelado"_s}));

    // Without the stripe the cancelled note is only listed.
    relatorios.clear();
    exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
    Parametros(0, 0);
    NoRomaneio(
        {1, 2}, [](TF_eDoc_Nativo& t) { t.btnImprime->click(); },
        [&] { script.expect(u"Os Documentos 12"_s + Recusa + Outros).ofType(ui::mtWarning); });
    EXPECT_TRUE(relatorios.empty());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ImpressaoNativoTest, PdfExportaCadaChaveEImprimeUmArquivoMesclado)
{
    NotaComXml(1, u"A"_s, 11);
    NotaComXml(2, u"A"_s, 12);
    Parametros(1, 0);
    NoRomaneio(
        {1, 2}, [](TF_eDoc_Nativo& t) { t.btnImprime->click(); },
        [&] { script.expect(u"Documentos impressos na impressora padrão!"_s).ofType(ui::mtInformation); });
    // Each note still gets its own PDF, named after its key, beside the merged file that is
    // printed.
    for (int n : {11, 12})
        EXPECT_TRUE(Pdf(shell.tempFolder() + u'/' + Chave(n) + u".pdf"_s)) << n;
    ASSERT_EQ(shell.printed().size(), 1);
    const QString impresso = shell.printed().first();
    // The folder is escaped because a path may hold characters with a meaning in a regular
    // expression. The fourteen digits vary from run to run, so only their count is checked.
    EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(shell.tempFolder()) +
                                   u"/Danfe\\d{14}\\.pdf$"_s)
                    .match(impresso)
                    .hasMatch())
        << impresso.toStdString();
    // The window was given Laser1, yet the merged file goes out with no printer name.
    EXPECT_EQ(shell.printOptions().first().printer, QString()) << "the default printer";
    // One page from each of the two notes.
    EXPECT_EQ(report::pdfPageCount(impresso), 2);
    EXPECT_TRUE(shell.opened().isEmpty());

    // Nothing printable: nothing produced, nothing printed.
    exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
    NotaComXml(3, u"D"_s, 13);
    NoRomaneio(
        {3}, [](TF_eDoc_Nativo& t) { t.btnImprime->click(); },
        [&] { script.expect(u"Os Documentos 13"_s + Recusa).ofType(ui::mtWarning); });
    // The count stays at the one file of the first run.
    EXPECT_EQ(shell.printed().size(), 1);
    EXPECT_EQ(script.pending(), 0u);
}

// The run ends on the component's error: in red, with no "printed" message
// for a run that did not print everything.
TEST_F(ImpressaoNativoTest, ErroDoComponenteVaiAoLogEmVermelhoEOImpressoFica)
{
    // The good note comes first on the load list, so its print is already done when the second
    // fails. That print must remain, and no dialog is scripted because no closing message is
    // expected.
    NotaComXml(1, u"A"_s, 11);
    Nota(2, u"A"_s, 12); // no XML stored
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET ARQUIVO_NFE = '<x/>' WHERE ID_NOTA_FISCAL = 2"_s);
    Parametros(0, 0);
    QStringList vermelho;
    NoRomaneio({1, 2}, [&](TF_eDoc_Nativo& t) {
        t.btnImprime->click();
        vermelho = Log(t, Qt::red);
        EXPECT_TRUE(t.btnImprime->isEnabled());
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(vermelho, QStringList{u"O XML não contém documento NF-e para impressão."_s});
    EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + Chave(11) + u"-impressao.pdf"_s});
}

TEST_F(ImpressaoNativoTest, PreviewGuardaOXmlDaPastaEAbreOsDanfes)
{
    // This note has no XML stored by the test; its text is available only in the folder, under the
    // access key followed by -nfe.xml.
    Nota(1, u"A"_s, 11);
    std::unique_ptr<TF_eDoc_Nativo> t = Tela();
    const QString pastaXml = pasta.filePath(u"xml"_s);
    t->spdNFe().recipientXmlFolder = pastaXml;
    QDir().mkpath(pastaXml);
    QFile arquivo(pastaXml + u'/' + Chave(11) + u"-nfe.xml"_s);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(XmlNFe(11).toUtf8());
    // Closed before the preview so that the whole text is on disk when the window looks for it.
    arquivo.close();
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& f) {
        f.btnPreview->click();
        EXPECT_EQ(Log(f), (QStringList{u"Buscando documentos eletrônicos..."_s,
                                       u"Realizando download da NF-e 11 ..."_s,
                                       u"Donwload realizado com sucesso, abrindo arquivo ..."_s}));
        return ui::mrOk;
    });
    t->gerenciarNFe(1);
    // The preview also copies the XML found in the folder into the note's row, and it opens the
    // PDF without printing.
    EXPECT_EQ(Valor(u"SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 1"_s), XmlNFe(11));
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_EQ(report::pdfPageCount(shell.opened().first()), 1);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ImpressaoNativoTest, PainelDeFalhaDeComunicacao)
{
    std::unique_ptr<TF_eDoc_Nativo> t = Tela();
    const QString longo(100, u'x');
    // With true the text is shown as given, small and left-aligned, the panel appears and printing
    // is disabled.
    t->exibirFalhaComunicacao(true, longo);
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->toPlainText(), longo);
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->font().pointSize(), 8);
    EXPECT_FALSE(t->MemoMensagemFalhaComunicacao->font().bold());
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->document()->defaultTextOption().alignment(), Qt::AlignLeft);
    EXPECT_TRUE(ui::isShown(t->pnlStatusComunicacaoManager));
    EXPECT_FALSE(t->nucleo().botaoHabilitado(TBotaoEdoc::Imprime));

    // The second call must undo all of the first: the short text gets two leading line breaks, 12
    // point bold and centring, while the panel gives way to the progress group and printing is
    // enabled again.
    t->exibirFalhaComunicacao(false, u"Atenção! CERTIFICADO VENCIDO"_s);
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->toPlainText(), u"\n\nAtenção! CERTIFICADO VENCIDO"_s);
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->font().pointSize(), 12);
    EXPECT_TRUE(t->MemoMensagemFalhaComunicacao->font().bold());
    EXPECT_EQ(t->MemoMensagemFalhaComunicacao->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_FALSE(ui::isShown(t->pnlStatusComunicacaoManager));
    EXPECT_TRUE(ui::isShown(t->GroupBoxProgresso));
    EXPECT_TRUE(t->nucleo().botaoHabilitado(TBotaoEdoc::Imprime));
}

} // namespace
