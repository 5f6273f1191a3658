// The boleto form's stored boletos: loading the newest, opening or printing
// it, merging a run's files, and the boleto e-mail.
#include "tests/collection_rest/PlugBoletoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Gravados.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"

#include "platform/db/Params.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/PdfMerge.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>

#include <utility>
#include <vector>

namespace {

// What opening and printing a file did, instead of the desktop.
class Executados {
public:
    Executados()
        : m_anterior(DefineExecutaArquivo(
              [this](const QString& verbo, const QString& arquivo) { chamadas << verbo + u' ' + arquivo; }))
    {
    }
    ~Executados() { DefineExecutaArquivo(m_anterior); }
    Executados(const Executados&) = delete;
    Executados& operator=(const Executados&) = delete;
    QStringList chamadas;

private:
    TExecutaArquivo m_anterior;
};

// The managers' logs while a test installs them.
class LogGerenciadores : public ILogGerenciadoresBoleto {
public:
    explicit LogGerenciadores(bool aberto)
        : m_aberto(aberto)
        , m_anterior(DefineLogGerenciadoresBoleto(this))
    {
    }
    ~LogGerenciadores() override { DefineLogGerenciadoresBoleto(m_anterior); }
    bool GerenciadorAberto() const override { return m_aberto; }
    void exibirLog(const QString& Texto, const QColor& Cor) override
    {
        linhas << Texto;
        EXPECT_EQ(Cor, QColor(Qt::red));
    }
    QStringList linhas;

private:
    bool m_aberto;
    ILogGerenciadoresBoleto* m_anterior;
};

QByteArray pdfDeUmaPagina(const QString& texto)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        p.drawText(100, 100, texto);
    }
    return bytes;
}

} // namespace

class GravadosTest : public PlugBoletoTest {
protected:
    void grava(int id, double titulo, const QString& nome, const QByteArray& pdf, double criacao)
    {
        db::Params p;
        p.CreateParam(QStringLiteral("ID")).SetAsFloat(id);
        p.CreateParam(QStringLiteral("T")).SetAsFloat(titulo);
        p.CreateParam(QStringLiteral("N")).SetAsString(nome);
        p.CreateParam(QStringLiteral("B")).SetAsBlob(pdf);
        p.CreateParam(QStringLiteral("D")).SetValue(rtl::Variant::fromDateTime(criacao));
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, "
                           "SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, DATA_CRIACAO) "
                           "VALUES (:ID, :T, :N, :B, :D)"),
            p);
    }
    static QByteArray conteudo(const QString& caminho)
    {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    os::RecordingShell shell;
};

TEST_F(GravadosTest, CarregaOMaisNovo)
{
    grava(1, 501, QStringLiteral("velho.pdf"), "%PDF velho", rtl::EncodeDate(2025, 3, 1));
    grava(2, 501, QStringLiteral("novo.pdf"), "%PDF novo", rtl::EncodeDate(2025, 3, 2));
    grava(3, 502, QStringLiteral("outro.pdf"), "%PDF outro", rtl::EncodeDate(2025, 3, 3));
    const QString caminho = TBoletosGravados::carregarBoleto(501);
    EXPECT_EQ(caminho, QDir(os::processFolder()).filePath(QStringLiteral("novo.pdf")));
    EXPECT_EQ(conteudo(caminho), QByteArray("%PDF novo"));
    EXPECT_EQ(TBoletosGravados::carregarBoleto(503), QString());
}

TEST_F(GravadosTest, SemNomeGanhaONomeDoMomento)
{
    grava(1, 1234, QStringLiteral("  "), "%PDF", rtl::EncodeDate(2025, 3, 14));
    rtl::FixedNow agora(rtl::EncodeDate(2025, 3, 14) + rtl::EncodeTime(9, 5, 7, 0));
    EXPECT_EQ(QFileInfo(TBoletosGravados::carregarBoleto(1234)).fileName(),
              QStringLiteral("Tit123414032025090507.pdf"));
}

TEST_F(GravadosTest, NomeGravadoNaoSaiDaPastaTemporaria)
{
    grava(1, 501, QStringLiteral("../../fora.pdf"), "%PDF", rtl::EncodeDate(2025, 3, 14));
    const QString caminho = TBoletosGravados::carregarBoleto(501);
    EXPECT_EQ(QFileInfo(caminho).absolutePath(), QFileInfo(os::processFolder()).absoluteFilePath());
    EXPECT_EQ(QFileInfo(caminho).fileName(), QStringLiteral("..-..-fora.pdf"));
}

TEST_F(GravadosTest, ImprimeOuAbreOBoletoGerado)
{
    Executados executados;
    EXPECT_FALSE(TBoletosGravados::ImprimeBoletoGerado(501, true));
    EXPECT_TRUE(executados.chamadas.isEmpty()) << "nothing started without a stored boleto";
    grava(1, 501, QStringLiteral("b.pdf"), "%PDF", rtl::EncodeDate(2025, 3, 14));
    const QString caminho = QDir(os::processFolder()).filePath(QStringLiteral("b.pdf"));
    EXPECT_TRUE(TBoletosGravados::ImprimeBoletoGerado(501, true));
    EXPECT_TRUE(TBoletosGravados::ImprimeBoletoGerado(501, false));
    EXPECT_EQ(executados.chamadas,
              (QStringList{QStringLiteral("open ") + caminho, QStringLiteral("print ") + caminho}));
}

namespace {

// Only the owner may open the folder of a run and read its files.
void somenteDoDono(const QString& arquivo)
{
    const QFileInfo info(arquivo);
    EXPECT_FALSE(info.isSymLink()) << arquivo.toStdString();
    EXPECT_EQ(info.permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions())
        << arquivo.toStdString();
    const QFileInfo pasta(info.absolutePath());
    EXPECT_EQ(pasta.permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions())
        << pasta.absoluteFilePath().toStdString();
}

} // namespace

TEST_F(GravadosTest, MesclaPeloModoDoUsuario)
{
    Executados executados;
    QStringList arquivos;
    for (int i = 0; i < 2; ++i) {
        arquivos << QDir(shell.tempFolder()).filePath(QStringLiteral("b%1.pdf").arg(i));
        QFile f(arquivos.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfDeUmaPagina(QStringLiteral("boleto %1").arg(i)));
    }
    EXPECT_TRUE(TBoletosGravados::ImprimeBoletosGerados(arquivos));
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, "
                        "MODO_EMISSAO_DOCUMENTO_EDOC) VALUES (1, ' DEMO ', 'V')"));
    EXPECT_TRUE(TBoletosGravados::ImprimeBoletosGerados(arquivos));
    exec(QStringLiteral("UPDATE KORDA_RH.FUNCIONARIO SET MODO_EMISSAO_DOCUMENTO_EDOC = 'I'"));
    EXPECT_TRUE(TBoletosGravados::ImprimeBoletosGerados(arquivos));
    ASSERT_EQ(executados.chamadas.size(), 3);
    QStringList mesclados;
    for (const QString& chamada : std::as_const(executados.chamadas))
        mesclados << chamada.section(u' ', 1);
    EXPECT_EQ(executados.chamadas, (QStringList{QStringLiteral("print ") + mesclados.at(0),
                                                QStringLiteral("open ") + mesclados.at(1),
                                                QStringLiteral("print ") + mesclados.at(2)}));
    for (const QString& mesclado : std::as_const(mesclados)) {
        EXPECT_EQ(QFileInfo(mesclado).fileName(), QStringLiteral("Merge.pdf"));
        EXPECT_EQ(QFileInfo(QFileInfo(mesclado).absolutePath()).absolutePath(), os::processFolder());
        EXPECT_EQ(report::pdfPageCount(mesclado), 2);
        somenteDoDono(mesclado);
    }
    EXPECT_EQ(QSet<QString>(mesclados.cbegin(), mesclados.cend()).size(), 3) << "a folder for every run";

    EXPECT_FALSE(TBoletosGravados::ImprimeBoletosGerados(
        {QDir(shell.tempFolder()).filePath(QStringLiteral("falta.pdf"))}));
    EXPECT_EQ(executados.chamadas.size(), 3);
}

// Two runs one after the other while the first one's merge is still being
// printed or shown: neither reads nor replaces the other's boletos.
TEST_F(GravadosTest, DuasExecucoesNaoSeMisturam)
{
    Executados executados;
    const auto boleto = [this](const QString& nome, const QString& texto) {
        const QString caminho = QDir(shell.tempFolder()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfDeUmaPagina(texto));
        return caminho;
    };
    const QStringList deA{boleto(QStringLiteral("a1.pdf"), QStringLiteral("A")),
                          boleto(QStringLiteral("a2.pdf"), QStringLiteral("A"))};
    const QStringList deB{boleto(QStringLiteral("b1.pdf"), QStringLiteral("B"))};
    ASSERT_TRUE(TBoletosGravados::ImprimeBoletosGerados(deA));
    const QString mescladoA = executados.chamadas.value(0).section(u' ', 1);
    const QByteArray antes = conteudo(mescladoA);
    ASSERT_TRUE(TBoletosGravados::ImprimeBoletosGerados(deB));
    const QString mescladoB = executados.chamadas.value(1).section(u' ', 1);
    EXPECT_NE(mescladoA, mescladoB);
    EXPECT_EQ(conteudo(mescladoA), antes) << "the first run's merge is untouched";
    EXPECT_EQ(report::pdfPageCount(mescladoA), 2);
    EXPECT_EQ(report::pdfPageCount(mescladoB), 1);
}

class NotificacaoTest : public GravadosTest {
protected:
    void SetUp() override
    {
        GravadosTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, CIDADE) "
            "VALUES (1, 'FRIGORIFICO KORDA S/A', '01.234.567/0001-89', 'MS', 'CAMPO GRANDE')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, REMETENTE_DEFAULT) "
            "VALUES (1, 'boletos@korda.com.br')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
            "VALUES (5, 1, 'Boleto <EMPRESA_RAZAO_SOCIAL>', 'Vence em <TITULO_DATA_VENCIMENTO>')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO) "
            "VALUES (1, 1, 5)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (40, 'CLIENTE')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) "
                            "VALUES (77, 'CLIENTE BOM LTDA', '12.345.678/0001-95', 40)"));
        for (int t : {501, 502})
            exec(QStringLiteral(
                     "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                     "CODIGO_CLIENTE, DATA_VENCIMENTO) VALUES (%1, 1, 77, TO_DATE('14/03/2025', "
                     "'DD/MM/YYYY'))")
                     .arg(t));
    }
    void email(int id, const char* tipo, const char* endereco)
    {
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                           "EMAIL) VALUES (%1, 40, '%2', '%3')")
                .arg(id)
                .arg(QString::fromLatin1(tipo), QString::fromLatin1(endereco)));
    }
    int notificacoes()
    {
        return int(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")).toFloat());
    }
};

TEST_F(NotificacaoTest, EnfileiraComOsEnderecosFinanceiros)
{
    email(2, "FI", "a@x.com.br");
    email(1, "CO", "compras@x.com.br");
    email(3, "FI", "b@y.com.br");
    grava(1, 501, QStringLiteral("boleto.pdf"), "%PDF boleto", rtl::EncodeDate(2025, 3, 14));
    TBoletosGravados form;
    EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT DESTINATARIO || '|' || REMETENTE || '|' || ASSUNTO || '|' || MENSAGEM || '|' || "
                  "TABELA || '|' || CHAVE || '|' || CODIGO_EMPRESA || '|' || ID_PROCESSO_NOTIFICACAO "
                  "FROM KORDA.NOTIFICACAO")),
              QStringList{QStringLiteral(
                  "a@x.com.br;b@y.com.br|boletos@korda.com.br|Boleto FRIGORIFICO KORDA S/A|Vence em "
                  "14/03/2025|KORDA_FIN.TITULO_RECEBER|501|1|1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOME_ARQUIVO FROM KORDA.NOTIFICACAO_ANEXO")),
              QStringList{QStringLiteral("boleto.pdf")});
    EXPECT_EQ(valor(QStringLiteral("SELECT ANEXO FROM KORDA.NOTIFICACAO_ANEXO")).toBytes(),
              QByteArray("%PDF boleto"));
}

TEST_F(NotificacaoTest, NadaAEnviar)
{
    email(1, "FI", "a@x.com.br");
    TBoletosGravados form;
    EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, false));
    exec(QStringLiteral("UPDATE KORDA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0"));
    EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_EQ(notificacoes(), 0);
}

TEST_F(NotificacaoTest, SemBoletoVaiSemAnexo)
{
    email(1, "FI", "a@x.com.br");
    TBoletosGravados form;
    EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_EQ(notificacoes(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO_ANEXO")).toFloat(), 0.0);
}

TEST_F(NotificacaoTest, SemEnderecoFalhaSempreEAvisaUmaVez)
{
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO, ID_NOTA_FISCAL) "
                        "VALUES (9, 'I', 3)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, NUMERO_DOCUMENTO, SERIE) "
        "VALUES (3, 'A', 4321, '1')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                        "SEQUENCIAL_NOTA_SAIDA) "
                        "VALUES (501, 9)"));
    LogGerenciadores log(true);
    TBoletosGravados form;
    EXPECT_FALSE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_FALSE(form.GerarNotificacaoEnvioBoleto(502, true)) << "not queued is never success";
    EXPECT_EQ(log.linhas, QStringList{QStringLiteral(
                              "É necessário informar o email do destinatário(Grupo Financeiro dos emails "
                              "da Entidade) para a NFe 4321 série 1")});
    TBoletosGravados outroForm;
    exec(QStringLiteral("UPDATE KORDA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL"));
    EXPECT_FALSE(outroForm.GerarNotificacaoEnvioBoleto(502, true));
    ASSERT_EQ(log.linhas.size(), 3) << "a new form logs again";
    EXPECT_EQ(log.linhas.at(1),
              QStringLiteral(
                  "É necessário informar o email do remetente(Processo Notificação 1) para a NFe  série "));
    EXPECT_EQ(notificacoes(), 0);
}

TEST_F(NotificacaoTest, SemGerenciadorNaoAvisa)
{
    LogGerenciadores log(false);
    TBoletosGravados form;
    ui::testing::DialogScript script;
    EXPECT_FALSE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_TRUE(log.linhas.isEmpty());
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(NotificacaoTest, EmpresaSemParametrosDeNotificacao)
{
    exec(QStringLiteral("DELETE FROM KORDA_FIS.EMPRESA"));
    TBoletosGravados form;
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados."))
            .ofType(ui::mtWarning)
            .withButtons(ui::mbOK);
        EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, true));
    }
    LogGerenciadores log(true);
    EXPECT_TRUE(form.GerarNotificacaoEnvioBoleto(501, true));
    EXPECT_EQ(log.linhas, QStringList{QStringLiteral(
                              "Esta empresa não está com parâmetros de Notificação configurados.")});
}
