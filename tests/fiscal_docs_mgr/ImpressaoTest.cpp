/*
 * Exercises printing, previewing and exporting fiscal documents against a fake document service, a
 * scripted dialog queue and a shell that records what is opened. Most tests seed notes in the
 * database, open the manager window through a fixture helper, click a button there, and then
 * compare the requests received, the files written, the messages and the log. The conference copy
 * tests skip the window and read the page texts of the generated report. Dialog expectations have
 * to be queued before the call that opens the window, because the dialogs run inside that call. An
 * empty queue at the end shows that the expected dialogs did appear.
 */
#include "GerenciadorFixture.h"

#include "module/edoc_manager/prints/U_eDoc_DanfeConferencia.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/PdfMerge.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageTexts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

using Script = ui::testing::DialogScript;

// A one-page PDF, as the service renders a document.
QByteArray Pdf(const QString& texto)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer before the buffer is read. A
        // PDF is completed only when painting ends, so reading the data earlier would give a
        // truncated file.
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        p.drawText(100, 100, texto);
    }
    return buffer.data();
}

// Starts with a space because the tests put the refused numbers in front of it, as in "Os
// Documentos 12" followed by this text.
const QString Recusa = u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;
// Expected after the refusal only when another selected document did print; a run in which nothing
// printed ends at the refusal text.
const QString Outros = u"\rOS outros Documentos Selecionados foram impressos!"_s;

class ImpressaoTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        // List 5 carries the ids of the notes that the conference copy prints. Emptying it keeps
        // ids left by an earlier test from adding pages.
        LimpaClausulaIn(5);
    }
    void TearDown() override
    {
        // A test may install a callback that captures its own local vector by reference, so the
        // callback must be removed before it can run after that test has ended.
        DefineImpressoraDireta(nullptr);
        GerenciadorTest::TearDown();
    }
    // With pdf at 1 the print button fetches PDFs and opens one merged file; with 0 it asks the
    // service to print. With tarja at 1 a cancelled note comes out as a conference copy marked
    // "Cancelado"; with 0 it is refused.
    void Parametros(int pdf, int tarja)
    {
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET IMPRIME_DOCUMENTO_PDF = %1, NFE_TARJA_CANCELADA = %2 "
             u"WHERE CODIGO_EMPRESA = 1"_s.arg(pdf)
                 .arg(tarja));
    }
    // The load list 77 with the invoices, every row ticked, and `acao` on
    // the window; `passos` scripts what the action shows.
    void NoRomaneio(const QList<int>& ids, const std::function<void(TF_eDoc&)>& acao,
                    const std::function<void()>& passos = {})
    {
        int s = 0;
        // The counter gives each link between a note and the load list its own number: two notes
        // get 9001 and 9002, both tied to list 77.
        for (int id : ids)
            NotaRomaneio(9000 + ++s, id, 77);
        InsereClausulaIn(14, rtl::Variant(77));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        // Queued before the steps in `passos`, so the window is the first thing the script meets
        // and the messages raised by `acao` come after it. The callback runs while the window is
        // open.
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& q = t.nucleo().Q_Romaneio();
            for (q.First(); !q.Eof(); q.Next()) {
                // The tick is written through the dataset and posted row by row, so SEL is already
                // 1 on the whole list when `acao` clicks a button.
                q.Edit();
                q.FieldByName(u"SEL"_s).SetAsInteger(1);
                q.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        if (passos)
            passos();
        f->gerenciarRomaneio();
    }
    // Opens the window on a single NF-e by its id, so no load list and no ticking are needed. The
    // order of the queue is the same as in NoRomaneio.
    void NaTela(int id, const std::function<void(TF_eDoc&)>& acao, const std::function<void()>& passos = {})
    {
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        if (passos)
            passos();
        f->gerenciarNFe(id);
    }
    QStringList Impressoes(const QString& tipo = u"nfe"_s) const
    {
        QStringList r;
        // Filters by method and print path, so the service's other calls, such as the one that
        // sets its mode, are not counted as prints. The targets keep their query string for the
        // tests to compare.
        for (const fakes::HttpRequest& p : servico.requests("GET", fakes::FakeDocManager::printPath(tipo)))
            r << QString::fromLatin1(p.target);
        return r;
    }

    // The shell and the script belong to the fixture, not to the helpers, so they can still be
    // inspected after the window has been destroyed.
    os::RecordingShell shell;
    Script script;
};

TEST_F(ImpressaoTest, PdfDeDuasAutorizadasBaixaCadaChaveEAbreUmArquivoMesclado)
{
    Parametros(1, 0);
    // The arguments are the id, the situation and the document number. The access key follows the
    // number, so note 1 is looked up at the service as Chave(11).
    Nota(1, u"A"_s, 11);
    Nota(2, u"A"_s, 12);
    servico.servePrint(u"nfe"_s, Chave(11), Pdf(u"onze"_s));
    servico.servePrint(u"nfe"_s, Chave(12), fakes::FakeDocManager::samplePdf(u"doze (12)"_s));
    NoRomaneio(
        {1, 2},
        [&](TF_eDoc& t) {
            // A failed ASSERT leaves only this lambda; the window still closes and the checks
            // after the helper still run.
            ASSERT_TRUE(t.btnImprime->isEnabled());
            t.btnImprime->click();
            EXPECT_TRUE(t.btnImprime->isEnabled()) << "the buttons come back";
        },
        [&] { script.expect(u"Documentos impressos na impressora padrão!"_s).ofType(ui::mtInformation); });
    // The comparison covers order and count: one request per key, 11 before 12, both in PDF mode.
    EXPECT_EQ(Impressoes(),
              (QStringList{
                  u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + Chave(11) + u"&url=1&ModoImpressao=PDF"_s,
                  u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + Chave(12) + u"&url=1&ModoImpressao=PDF"_s}));
    // The single PDFs stay in the temporary folder under their keys, while just the merged file is
    // opened.
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + u'/' + Chave(11) + u".pdf"_s));
    EXPECT_TRUE(QFile::exists(shell.tempFolder() + u'/' + Chave(12) + u".pdf"_s));
    ASSERT_EQ(shell.opened().size(), 1);
    const QString aberto = shell.opened().first();
    // The time of the run is unknown, so the name is checked as 14 digits. The folder is escaped
    // because a path can hold characters that mean something in a pattern.
    EXPECT_TRUE(QRegularExpression(u"^"_s + QRegularExpression::escape(shell.tempFolder()) +
                                   u"/Danfe\\d{14}\\.pdf$"_s)
                    .match(aberto)
                    .hasMatch())
        << aberto.toStdString();
    // One page from each document proves that the opened file is the merge and not one of the two
    // sources.
    EXPECT_EQ(report::pdfPageCount(aberto), 2);
    // The service is told whether the taxable unit prints.
    bool unidade = false;
    for (const fakes::LoggedManagerRequest& p : store.log())
        unidade |= p.target == "/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada=0";
    EXPECT_TRUE(unidade);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ImpressaoTest, ImpressoraListaOQueNaoImprimiu)
{
    struct Caso {
        const char* nome;
        QList<std::tuple<QString, int, int>> notas; // situation, number, form
        QString respostaServico;                    // the service's reply to the print of number 13
        QString mensagem;
        QStringList impressas;
    };
    // In the first case 11 goes to the service and 12 is held back, so the message names 12 and
    // adds that the others printed. In the last case the request for 13 does go out and its reply
    // refuses it, so the key is expected among the requests although the document is listed as not
    // printed.
    const Caso casos[] = {
        {"autorizada e cancelada sem tarja",
         {{u"A"_s, 11, 1}, {u"C"_s, 12, 1}},
         {},
         u"Os Documentos 12"_s + Recusa + Outros,
         {Chave(11)}},
        {"digitação em FS-DA imprime",
         {{u"D"_s, 14, 5}},
         {},
         u"Documentos impressos na impressora padrão!"_s,
         {Chave(14, u"1"_s, 5)}},
        {"digitação em Normal não", {{u"D"_s, 15, 1}}, {}, u"Os Documentos 15"_s + Recusa, {}},
        {"o serviço recusa",
         {{u"A"_s, 13, 1}},
         u"EXCEPTION,EspdManNFeException,Impressora offline"_s,
         u"Os Documentos 13"_s + Recusa,
         {Chave(13)}},
    };
    Parametros(0, 0);
    // Keeps counting across the cases, so a later case does not reuse the id of an earlier one.
    int id = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one fixture, so the notes, the load list and the recorded requests are
        // cleared before each of them; otherwise earlier keys would show up in the comparison.
        exec(u"DELETE FROM KORDA_MAT.NOTA_SAIDA"_s);
        LimpaClausulaIn(14);
        servico.clearRequests();
        QList<int> ids;
        for (const auto& [situacao, numero, forma] : c.notas) {
            Nota(++id, situacao, numero, u"1"_s, forma);
            servico.servePrint(u"nfe"_s, Chave(numero, u"1"_s, forma), Pdf(u"x"_s),
                               numero == 13 ? c.respostaServico : u"OK"_s);
            ids << id;
        }
        QStringList log;
        NoRomaneio(
            ids,
            [&](TF_eDoc& t) {
                t.btnImprime->click();
                // Copied while the window is open, because the helper destroys it before
                // returning.
                log = Log(t);
            },
            [&] {
                script.expect(c.mensagem)
                    .ofType(c.mensagem.startsWith(u"Os") ? ui::mtWarning : ui::mtInformation);
            });
        QStringList chaves;
        for (const QString& alvo : Impressoes()) {
            EXPECT_TRUE(alvo.endsWith(u"&Impressora=&ModoImpressao=Impressora&quantidade=1&Url=0"_s))
                << alvo.toStdString();
            // The second part between equals signs is the key followed by "&Impressora"; cutting
            // that at the ampersand leaves the key alone.
            chaves << alvo.section(u'=', 1, 1).section(u'&', 0, 0);
        }
        EXPECT_EQ(chaves, c.impressas);
        if (!c.respostaServico.isEmpty()) {
            EXPECT_TRUE(log.contains(u"NF-e 13: "_s + c.respostaServico)) << log.join(u'\n').toStdString();
        }
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(ImpressaoTest, ChaveQueNaoTem44DigitosNaoNomeiaArquivo)
{
    Parametros(1, 0);
    Nota(1, u"A"_s, 11);
    // The key becomes part of a file name, so path parts in it would lead out of the temporary
    // folder.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '../../etc/x' WHERE ID_NOTA_FISCAL = 1"_s);
    // The service is ready to answer for this key, so the empty request list below shows that the
    // key was refused before anything was sent.
    servico.servePrint(u"nfe"_s, u"../../etc/x"_s, Pdf(u"x"_s));
    NoRomaneio({1}, [&](TF_eDoc& t) {
        t.btnImprime->click();
        EXPECT_EQ(Cor(t, u"Chave de acesso inválida: ../../etc/x"_s), QColor(Qt::red));
    });
    // The run ended on the error: no message follows it (a refusal naming
    // no document, as the walk met it, would say nothing true).
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Impressoes().isEmpty());
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_FALSE(QFile::exists(shell.tempFolder() + u"/../../etc/x.pdf"_s));
}

// The second NF-e's print request fails on its way: the run ends with the
// error in red, never with "printed" for what was only partly printed.
TEST_F(ImpressaoTest, ImpressaoQueFalhaNaoTerminaComoImpressa)
{
    Parametros(0, 0);
    Nota(1, u"A"_s, 11);
    Nota(2, u"A"_s, 12);
    // Queued answers are used in order: the first note gets OK and the second gets a 503.
    servico.queue("GET", fakes::FakeDocManager::printPath(u"nfe"_s), fakes::HttpAnswer::text(u"OK"_s));
    servico.queue("GET", fakes::FakeDocManager::printPath(u"nfe"_s),
                  fakes::HttpAnswer::text(u"Serviço indisponível"_s, 503));
    NoRomaneio({1, 2}, [&](TF_eDoc& t) {
        t.btnImprime->click();
        // Guards the next line, since back() on an empty log is undefined.
        ASSERT_FALSE(t.nucleo().log().empty());
        EXPECT_EQ(t.nucleo().log().back().cor, QColor(Qt::red));
        EXPECT_TRUE(t.btnImprime->isEnabled());
    });
    // Two requests prove that the first print went through and the run failed on the second, the
    // partly printed state this test is about.
    EXPECT_EQ(Impressoes().size(), 2);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(script.texts().contains(u"Documentos impressos na impressora padrão!"_s));
}

TEST_F(ImpressaoTest, CanceladaComTarjaImprimeAConferenciaMarcadaCancelado)
{
    Parametros(0, 1);
    Nota(1, u"C"_s, 12);
    std::vector<report::Document> impressos;
    // Takes the place of the local printer and keeps the reports, which shows that the cancelled
    // note is printed here and not through the service.
    DefineImpressoraDireta([&](const report::Document& d) { impressos.push_back(d); });
    NaTela(
        1, [&](TF_eDoc& t) { t.btnImprime->click(); },
        [&] { script.expect(u"Documentos impressos na impressora padrão!"_s); });
    EXPECT_TRUE(Impressoes().isEmpty());
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList textos = report::testing::pageTexts(impressos[0], 0);
    EXPECT_TRUE(textos.contains(u"Cancelado"_s));
    // The "Cancelado" mark replaces the words "para" and "Conferência" that the copy of a note
    // still being typed carries.
    EXPECT_FALSE(textos.contains(u"Conferência"_s));
    EXPECT_FALSE(textos.contains(u"para"_s));
}

TEST_F(ImpressaoTest, VisualizarCanceladaSemTarjaAvisaEComTarjaMarcaCancelado)
{
    Nota(1, u"C"_s, 12);
    Parametros(0, 0);
    NaTela(
        1, [&](TF_eDoc& t) { t.btnPreview->click(); },
        [&] {
            script.expect(u"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"_s)
                .ofType(ui::mtWarning);
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Impressoes().isEmpty()) << "a cancelled NF-e is not the service's to render";

    Parametros(0, 1);
    QStringList textos;
    NaTela(
        1, [&](TF_eDoc& t) { t.btnPreview->click(); },
        [&] {
            script.expectForm<TF_Preview>([&](TF_Preview& p) {
                // Lets a waiting focus event generate the report first. The handler is then called
                // by hand only if Executed is still false, so the report is not generated twice.
                QCoreApplication::processEvents();
                // The report is generated when the page box takes the focus.
                if (!p.Executed)
                    p.NumEdit1Enter(&p);
                EXPECT_TRUE(p.Executed);
                if (p.ppViewer1->document())
                    textos = report::testing::pageTexts(*p.ppViewer1->document(), 0);
                return ui::mrCancel;
            });
        });
    EXPECT_EQ(script.pending(), 0u);
    const qsizetype documento = textos.indexOf(u"Documento"_s);
    // Without this guard a missing text would give index -1, and the comparison below would look
    // at unrelated texts.
    ASSERT_GE(documento, 0) << textos.join(u'|').toStdString();
    // The mark is made of three neighbouring texts, and on a cancelled note the middle one is a
    // blank instead of "para".
    EXPECT_EQ(textos.mid(documento, 3), (QStringList{u"Documento"_s, u" "_s, u"Cancelado"_s}));
}

TEST_F(ImpressaoTest, ExportaOXmlGuardadoDoDocumentoRecebido)
{
    const QString chave = Chave(990);
    exec(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
         u"ESPECIE, "
         u"ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, IMPORTADA) VALUES (70, 1, 990, 'NFE', 700, '%1', 1)"_s.arg(
             chave));
    TF_eDoc f(banco.get());
    f.fncSetIdentificador(u"Ex_F_Nota_Entrada_Novo"_s);
    db::Query& destinadas = f.nucleo().Q_NotasDestinadas();
    // The parameter has to be set before the query opens; 700 is the ID_NOTA_FISCAL of the entry
    // inserted above.
    destinadas.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsInteger(700);
    destinadas.Open();

    // No XML is stored for the key yet, so this export ends in a red log line without asking for a
    // file. The dialog count of 1 further down covers both exports and confirms it.
    f.nucleo().executaOperacao(TAbaEdoc::DFe, TOperacaoEdoc::Exporta);
    EXPECT_EQ(Cor(f, u"Documento eletrônico ainda não disponibilizado pela Sefaz..."_s), QColor(Qt::red));

    // Stored under the same key as the received note, which is what lets the second export find
    // it.
    exec(u"INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ARQUIVO_ZIP_NOME, ARQUIVO_XML) "
         u"VALUES (1, '%1', 'NFe%1', '<nfeProc>recebida</nfeProc>')"_s.arg(chave));
    const QString destino = shell.tempFolder() + u"/escolhido.xml"_s;
    // Answers the save dialog with the target path, so the export writes where the test reads
    // back.
    script.next().ofKind(ui::DialogKind::SaveFile).answer(ui::mrOk, destino);
    f.nucleo().executaOperacao(TAbaEdoc::DFe, TOperacaoEdoc::Exporta);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(script.dialogs().size(), 1u);
    QFile salvo(destino);
    ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
    EXPECT_EQ(salvo.readAll(), QByteArray("<nfeProc>recebida</nfeProc>"));
    EXPECT_EQ(Cor(f, u"Documento eletrônico salvo na pasta selecionada..."_s), QColor(Qt::green));
}

class DanfeConferenciaTest : public ImpressaoTest {
protected:
    // The item id also serves as the item number. Unit value 2, total 100, base 100 and the rates
    // of 12 and 2 are fixed and do not follow the arguments, so a test should not expect the total
    // to match quantity times unit value. An empty `devolucao` is stored as NULL.
    void Item(int idItem, int nota, const QString& codigo, double quantidade, double icms, double fcp,
              const QString& devolucao = {})
    {
        exec(u"INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
             u"DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, BASE_CALCULO_ICMS, "
             u"VALOR_ICMS, ALIQUOTA_ICMS, VALOR_FCP, ALIQUOTA_FCP, TIPO_DEVOLUCAO, CST_ICMS, ORIGEM) "
             u"VALUES (%1, %2, %1, '%3', 'PRODUTO %3', 5101, 'KG', %4, 2, 100, 100, %5, 12, %6, 2, %7, "
             u"'000', 0)"_s.arg(idItem)
                 .arg(nota)
                 .arg(codigo)
                 .arg(quantidade)
                 .arg(icms)
                 .arg(fcp)
                 .arg(devolucao.isEmpty() ? u"NULL"_s : u"'"_s + devolucao + u"'"_s));
    }
    void Duplicata(int nota, const QString& numero, double valor)
    {
        exec(u"INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) "
             u"VALUES (%1, '%2', '2027-01-15', %3)"_s.arg(nota)
                 .arg(numero)
                 .arg(valor));
    }
};

TEST_F(DanfeConferenciaTest, DuasNotasEmDuasPaginasComSeusItensEDuplicatas)
{
    Nota(1, u"D"_s, 101);
    Nota(2, u"D"_s, 102);
    // Sets the note totals apart from the item values, so that 25,50 can come only from the total
    // and 10,00 from the item.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET VALOR_ICMS = 30, VALOR_FCP = 4.5 WHERE ID_NOTA_FISCAL = 1"_s);
    Item(11, 1, u"P-UM"_s, 10, 12, 2);
    Item(12, 1, u"P-DEV"_s, 7, 0, 0, u"V"_s);
    Item(21, 2, u"P-DOIS"_s, 3, 12, 0);
    Duplicata(1, u"001"_s, 600);
    Duplicata(1, u"002"_s, 0);
    Duplicata(2, u"201"_s, 350.5);
    InsereClausulaIn(5, rtl::Variant(1));
    InsereClausulaIn(5, rtl::Variant(2));

    TDanfeConferencia danfe(banco.get());
    ASSERT_TRUE(danfe.abre());
    const report::Document d = danfe.gera();
    // Must hold before pages 0 and 1 are read. The pages follow the notes: 101 first, then 102.
    ASSERT_EQ(d.pageCount(), 2);
    const QStringList um = report::testing::pageTexts(d, 0), dois = report::testing::pageTexts(d, 1);
    EXPECT_TRUE(um.contains(u"101"_s));
    EXPECT_TRUE(um.contains(u"P-UM"_s));
    EXPECT_TRUE(um.contains(u"P-DEV"_s));
    EXPECT_FALSE(um.contains(u"P-DOIS"_s));
    EXPECT_TRUE(dois.contains(u"102"_s));
    EXPECT_TRUE(dois.contains(u"P-DOIS"_s));
    EXPECT_FALSE(dois.contains(u"P-UM"_s));
    // Duplicates: a value of 0 is not listed.
    EXPECT_TRUE(um.contains(u"001"_s));
    EXPECT_TRUE(um.contains(u"600,00"_s));
    EXPECT_FALSE(um.contains(u"002"_s));
    EXPECT_TRUE(dois.contains(u"201"_s));
    EXPECT_TRUE(dois.contains(u"350,50"_s));
    EXPECT_FALSE(dois.contains(u"001"_s));
    // ICMS without its poverty-fund part: the total 30 - 4.5, the item 12 - 2.
    EXPECT_TRUE(um.contains(u"25,50"_s));
    EXPECT_FALSE(um.contains(u"30,00"_s));
    EXPECT_TRUE(um.contains(u"10,00"_s));
    // The marks of a conference copy.
    EXPECT_TRUE(um.contains(u"Documento"_s));
    EXPECT_TRUE(um.contains(u"para"_s));
    EXPECT_TRUE(um.contains(u"Conferência"_s));

    // The query reads the items of one note at a time, so it is closed and reopened with the id
    // for the new value to take effect.
    danfe.Q_DanfeConferenciaItem->Close();
    danfe.Q_DanfeConferenciaItem->ParamByName(u"id_nota_fiscal"_s).SetAsInteger(1);
    danfe.Q_DanfeConferenciaItem->Open();
    ASSERT_EQ(danfe.Q_DanfeConferenciaItem->RecordCount(), 2);
    danfe.Q_DanfeConferenciaItem->Last();
    EXPECT_EQ(danfe.Q_DanfeConferenciaItem->FieldByName(u"CODIGO_PRODUTO"_s).AsString(), u"P-DEV");
    // The row was inserted with quantity 7, so the 0 comes from the query and not from the data.
    EXPECT_EQ(danfe.Q_DanfeConferenciaItem->FieldByName(u"QUANTIDADE"_s).AsFloat(), 0.0)
        << "a return of kind 'V' prints no quantity";
    danfe.Q_DanfeConferenciaItem->First();
    EXPECT_EQ(danfe.Q_DanfeConferenciaItem->FieldByName(u"QUANTIDADE"_s).AsFloat(), 10.0);
}

// The conference copy prints the commercial unit, quantity and unit value
// the TX2 sends, else the item's own.
TEST_F(DanfeConferenciaTest, UnidadeQuantidadeEValorComerciais)
{
    Nota(1, u"D"_s, 101);
    Item(11, 1, u"P-CX"_s, 30, 12, 0);
    // Item 11 is stored as 30 KG at 2 and gets commercial values of 3 CX at 20, which must win.
    // Item 12 has none and keeps 10 KG at 2.
    exec(u"UPDATE KORDA_NFE.ITEM_NOTA SET UNIDADE_COMERCIAL = 'CX', QUANTIDADE_COMERCIAL = 3, "
         u"VALOR_UNITARIO_COMERCIAL = 20 WHERE ID_ITEM_NOTA = 11"_s);
    Item(12, 1, u"P-KG"_s, 10, 12, 0);
    InsereClausulaIn(5, rtl::Variant(1));
    TDanfeConferencia danfe(banco.get());
    ASSERT_TRUE(danfe.abre());
    EXPECT_TRUE(report::testing::pageTexts(danfe.gera(), 0).contains(u"CX"_s));
    db::Query& itens = *danfe.Q_DanfeConferenciaItem;
    itens.Close();
    itens.ParamByName(u"id_nota_fiscal"_s).SetAsInteger(1);
    itens.Open();
    QStringList linhas;
    // Joins each row into one text, so a single comparison checks values, fallback and row order.
    // QString::number writes whole values without decimals, hence "3" and "20".
    for (itens.First(); !itens.Eof(); itens.Next())
        linhas << itens.FieldByName(u"CODIGO_PRODUTO"_s).AsString() + u' ' +
                      itens.FieldByName(u"UNIDADE_MEDIDA"_s).AsString() + u' ' +
                      QString::number(itens.FieldByName(u"QUANTIDADE"_s).AsFloat()) + u' ' +
                      QString::number(itens.FieldByName(u"VALOR_UNITARIO"_s).AsFloat());
    EXPECT_EQ(linhas, (QStringList{u"P-CX CX 3 20"_s, u"P-KG KG 10 2"_s}));
}

TEST_F(ImpressaoTest, RegrasDoServicoENomeDoArquivoMesclado)
{
    // The second argument is the form of issue and the third, for the CT-e, tells a preview from a
    // print. A cancelled CT-e may be previewed through the service, while a cancelled NF-e is not
    // the service's to handle.
    EXPECT_TRUE(NFeImprimivelServico(u"A"_s, 1));
    EXPECT_TRUE(NFeImprimivelServico(u"D"_s, 5));
    EXPECT_FALSE(NFeImprimivelServico(u"C"_s, 1));
    EXPECT_TRUE(CTeImprimivelServico(u"A"_s, 1, false));
    EXPECT_TRUE(CTeImprimivelServico(u"C"_s, 1, true));
    EXPECT_TRUE(CTeImprimivelServico(u"D"_s, 4, false));
    EXPECT_FALSE(CTeImprimivelServico(u"D"_s, 4, true)) << "the preview takes only FS-DA";
    EXPECT_TRUE(CTeImprimivelServico(u"D"_s, 5, true));
    EXPECT_FALSE(CTeImprimivelServico(u"D"_s, 1, false));
    // Day, month, year, hour, minute and second are padded with zeros: 7 December 2026 at 9:05:03
    // gives 07122026 and 090503, the 14 digits that the merge test looks for.
    EXPECT_EQ(NomeArquivoMescladoEdoc(u"Dactes"_s, QDateTime(QDate(2026, 12, 7), QTime(9, 5, 3))),
              u"Dactes07122026090503.pdf");
}

} // namespace
