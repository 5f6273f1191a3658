/*
 * Runs the preview of a received NF-e from the native window and checks what reaches the fake
 * document-manager service, the temporary folder, the shell and the log. SetUp points company 1 at
 * the fake and opens the received-documents query on one imported invoice. A test then fixes the
 * service's answer before it runs the Preview operation, because the download happens inside that
 * call. One test serves a PDF, the other a refusal in plain text.
 */
#include "ImpressaoNativoFixture.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "platform/report/PdfMerge.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// A supplier's NF-e imported into an incoming invoice, shown from the
// workspace: its DANFE comes from the company's document-manager service.
class RecebidoNativoTest : public ImpressaoNativoTest {
protected:
    void SetUp() override
    {
        ImpressaoNativoTest::SetUp();
        db::Query q(banco.get());
        // The row of company 1 must already exist: an UPDATE that matches nothing raises no error,
        // and the window would then keep the old service address.
        q.SQL.SetText(
            u"UPDATE KORDA_NFE.PARAMETROS SET EDOC_HOST = :H, EDOC_PORTA = :P, EDOC_GRUPO = 'G', "
            u"EDOC_USUARIO = 'u', EDOC_SENHA = 'Senha-Teste-9', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1"_s);
        q.ParamByName(u"H"_s).SetAsString(servico.host());
        q.ParamByName(u"P"_s).SetAsString(servico.portText());
        q.ExecSQL();
        // The invoice points to document 700, the id bound to the query below, and holds
        // Chave(990), the key expected in the request and in the PDF's name.
        exec(u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
             u"ESPECIE, "
             u"ID_NOTA_FISCAL, CHAVE_ACESSO_NFE, IMPORTADA) VALUES (70, 1, 990, 'NFE', 700, '%1', 1)"_s.arg(
                 Chave(990)));
        tela = Tela();
        tela->fncSetIdentificador(u"Ex_F_Nota_Entrada_Novo"_s);
        db::Query& destinadas = tela->nucleo().Q_NotasDestinadas();
        destinadas.ParamByName(u"ID_NOTA_FISCAL"_s).SetAsInteger(700);
        destinadas.Open();
    }
    void TearDown() override
    {
        // Released here because member destructors run only after TearDown has returned, when the
        // base teardown is already done.
        tela.reset();
        ImpressaoNativoTest::TearDown();
    }
    QStringList Pedidos() const
    {
        QStringList r;
        for (const fakes::HttpRequest& p :
             servico.requests("GET", fakes::FakeDocManager::printPath(u"nfe"_s)))
            r << QString::fromLatin1(p.target);
        return r;
    }

    fakes::FakeDocManager servico;
    std::unique_ptr<TF_eDoc_Nativo> tela;
};

TEST_F(RecebidoNativoTest, VisualizarBaixaOPdfDoServicoEAbre)
{
    servico.servePrint(u"nfe"_s, Chave(990), fakes::FakeDocManager::samplePdf(u"recebida"_s));
    tela->nucleo().executaOperacao(TAbaEdoc::DFe, TOperacaoEdoc::Preview);
    EXPECT_EQ(Pedidos(), QStringList{u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + Chave(990) +
                                     u"&url=1&ModoImpressao=PDF"_s});
    EXPECT_TRUE(Pdf(shell.tempFolder() + u'/' + Chave(990) + u".pdf"_s));
    ASSERT_EQ(shell.opened().size(), 1);
    // The opened file has a name of its own, Danfe plus fourteen digits, unlike the key-named PDF
    // checked above.
    EXPECT_TRUE(QRegularExpression(u"/Danfe\\d{14}\\.pdf$"_s).match(shell.opened().first()).hasMatch());
    EXPECT_EQ(Log(*tela),
              (QStringList{u"Buscando documento eletrônico..."_s, u"Realizando download da NF-e 990 ..."_s,
                           u"Donwload realizado com sucesso, abrindo arquivo ..."_s}));
}

TEST_F(RecebidoNativoTest, RespostaComExceptionVaiAoLogEmVermelhoENadaAbre)
{
    const QString recusa = u"EXCEPTION|EspdManNFeException|Nota não encontrada"_s;
    servico.route("GET", fakes::FakeDocManager::printPath(u"nfe"_s), fakes::HttpAnswer::text(recusa));
    tela->nucleo().executaOperacao(TAbaEdoc::DFe, TOperacaoEdoc::Preview);
    ASSERT_EQ(Pedidos().size(), 1);
    // The refusal must be the only red line and must appear whole, its prefix and separators
    // included.
    EXPECT_EQ(Log(*tela, Qt::red), QStringList{recusa});
    EXPECT_TRUE(shell.opened().isEmpty());
    EXPECT_TRUE(script.texts().isEmpty());
}

} // namespace
