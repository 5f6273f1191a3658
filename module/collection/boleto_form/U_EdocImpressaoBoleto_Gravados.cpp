#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Gravados.h"

#include "module/framework/U_Notify.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/PrivateFolder.h"
#include "platform/report/PdfMerge.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Dialogs.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <memory>

namespace u_edocimpressaoboleto_gravados {

ILogGerenciadoresBoleto*& LogGerenciadores()
{
    static ILogGerenciadoresBoleto* log = nullptr;
    return log;
}

// Cleared when a boleto form is created: only the form's first title
// without addresses writes the log lines.
bool& AvisoEmailDado()
{
    static bool dado = false;
    return dado;
}

const QString& Titulo()
{
    static const QString nome = QStringLiteral("SEQUENCIAL_TITULO_RECEBER");
    return nome;
}

QString NomeProvisorio(double SequencialTitulo)
{
    QString digitos;
    for (const QChar c : rtl::DateTimeToStr(rtl::Now()))
        if (c.isDigit())
            digitos += c;
    return QStringLiteral("Tit") + rtl::FloatToStr(SequencialTitulo) + digitos + QStringLiteral(".pdf");
}

QString ModoEmissaoDocumento()
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM KORDA_RH.FUNCIONARIO"));
    q.SQL.Add(QStringLiteral(" WHERE TRIM(USERNAME) = TRIM(USER)"));
    q.Open();
    return q.Eof() ? QString() : q.Fields(0).AsString();
}

bool EnviaEmailBoleto(double SequencialTitulo)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT 1 FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.PARAMETROS P"));
    q.SQL.Add(QStringLiteral(" WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"));
    q.SQL.Add(QStringLiteral("   AND P.ENVIAR_EMAIL_BOLETO = 1"));
    q.SQL.Add(QStringLiteral("   AND T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(Titulo()).SetAsFloat(SequencialTitulo);
    q.Open();
    return !q.Eof();
}

void AbreDadosEmail(db::Query& q, double SequencialTitulo)
{
    q.SQL.Add(QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, A.ASSUNTO, A.MENSAGEM,"));
    q.SQL.Add(QStringLiteral("       PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO,"));
    q.SQL.Add(QStringLiteral("       C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC CLIENTE_CNPJ,"));
    q.SQL.Add(QStringLiteral("       T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO,"));
    q.SQL.Add(QStringLiteral("       E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL,"));
    q.SQL.Add(QStringLiteral("       E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP, E.UF EMPRESA_UF,"));
    q.SQL.Add(QStringLiteral("       E.CIDADE EMPRESA_CIDADE, NS.NOTA_SAIDA"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.TITULO_RECEBER T"));
    q.SQL.Add(QStringLiteral("  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"));
    q.SQL.Add(QStringLiteral("  JOIN KORDA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
                             " AND P.ENVIAR_EMAIL_BOLETO = 1"));
    q.SQL.Add(QStringLiteral("  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA"));
    q.SQL.Add(QStringLiteral("  LEFT JOIN KORDA.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO"));
    q.SQL.Add(QStringLiteral("  LEFT JOIN KORDA.PROCESSO_NOTIFICACAO PN"
                             " ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO"));
    q.SQL.Add(QStringLiteral("  LEFT JOIN KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R"
                             " ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"));
    q.SQL.Add(QStringLiteral(
        "  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"));
    q.SQL.Add(QStringLiteral(" WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(Titulo()).SetAsFloat(SequencialTitulo);
    q.Open();
}

// The entity's financial addresses ("FI"), joined with ";" in row order.
QString buscarEmailsEntidade(const rtl::Variant& IdEntidade)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT E.CODIGO_ENTIDADE, E.NOME, M.EMAIL, M.TIPO_MAIL"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_VEN.ENTIDADE E, KORDA_VEN.ENTIDADE_EMAIL M"));
    q.SQL.Add(QStringLiteral(" WHERE E.ID_ENTIDADE = :id_entidade"));
    q.SQL.Add(QStringLiteral("   AND M.ID_ENTIDADE = E.ID_ENTIDADE"));
    q.SQL.Add(QStringLiteral("   AND M.TIPO_MAIL = 'FI'"));
    q.SQL.Add(QStringLiteral(" ORDER BY M.ID_ENTIDADE_EMAIL"));
    q.ParamByName(QStringLiteral("id_entidade")).SetValue(IdEntidade);
    q.Open();
    QStringList emails;
    for (; !q.Eof(); q.Next())
        emails << q.FieldByName(QStringLiteral("EMAIL")).AsString();
    return emails.join(u';');
}

// Number and series of the title's authorised invoice; empty when none.
std::pair<QString, QString> NotaFiscalTitulo(double SequencialTitulo)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT NF.NUMERO_DOCUMENTO, NF.SERIE"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R, KORDA_MAT.NOTA_SAIDA NS,"));
    q.SQL.Add(QStringLiteral("       KORDA_NFE.NOTA_FISCAL NF"));
    q.SQL.Add(QStringLiteral(" WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q.SQL.Add(QStringLiteral("   AND NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA"));
    q.SQL.Add(QStringLiteral("   AND NS.SITUACAO = 'I'"));
    q.SQL.Add(QStringLiteral("   AND NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"));
    q.SQL.Add(QStringLiteral("   AND NF.SITUACAO = 'A'"));
    q.ParamByName(Titulo()).SetAsFloat(SequencialTitulo);
    q.Open();
    if (q.Eof())
        return {};
    return {q.Fields(0).AsString(), q.Fields(1).AsString()};
}

} // namespace u_edocimpressaoboleto_gravados

ILogGerenciadoresBoleto* DefineLogGerenciadoresBoleto(ILogGerenciadoresBoleto* Log)
{
    ILogGerenciadoresBoleto* anterior = u_edocimpressaoboleto_gravados::LogGerenciadores();
    u_edocimpressaoboleto_gravados::LogGerenciadores() = Log;
    return anterior;
}

TBoletosGravados::TBoletosGravados(QWidget* Dono)
    : m_dono(Dono)
{
    u_edocimpressaoboleto_gravados::AvisoEmailDado() = false;
}

QString TBoletosGravados::carregarBoleto(double SequencialTitulo)
{
    try {
        db::Query q(&BancoDadosRotinas());
        q.SQL.Add(QStringLiteral("SELECT /*PRG# 0000*/ BOLETO_IMPRESSO, NOME_ARQUIVO"));
        q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
        q.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
        q.SQL.Add(QStringLiteral(" ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC"));
        q.ParamByName(u_edocimpressaoboleto_gravados::Titulo()).SetAsFloat(SequencialTitulo);
        q.Open();
        if (q.Eof())
            return {};
        QString nome = q.FieldByName(QStringLiteral("NOME_ARQUIVO")).AsString().trimmed();
        if (nome.isEmpty())
            nome = u_edocimpressaoboleto_gravados::NomeProvisorio(SequencialTitulo);
        // A stored name is a name, never a folder of its own; the folder is the
        // process's own, so no one else reads a customer's boleto.
        const QString caminho = QDir(os::processFolder()).filePath(NomeArquivoValido(nome));
        QFile arquivo(caminho);
        const QByteArray pdf = q.FieldByName(QStringLiteral("BOLETO_IMPRESSO")).AsBytes();
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(pdf) != pdf.size())
            return {};
        return caminho;
    } catch (const std::exception&) {
        return {};
    }
}

bool TBoletosGravados::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar)
{
    try {
        const QString caminho = carregarBoleto(SequencialTitulo);
        if (caminho.isEmpty())
            return false;
        if (Visualizar)
            AbreArquivo(caminho);
        else
            ImprimeArquivo(caminho);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TBoletosGravados::ImprimeBoletosGerados(const QStringList& Boletos)
{
    try {
        const QString modo = u_edocimpressaoboleto_gravados::ModoEmissaoDocumento();
        // Every run merges into a folder of its own: two runs, in this process
        // or another, never print or mail each other's boletos.
        const QString mesclado = QDir(os::newRunFolder()).filePath(QStringLiteral("Merge.pdf"));
        report::mergePdf(Boletos, mesclado);
        if (modo == u"V")
            AbreArquivo(mesclado);
        else
            ImprimeArquivo(mesclado);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TBoletosGravados::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString& Caminho,
                                                   bool Enviar)
{
    namespace g = u_edocimpressaoboleto_gravados;
    if (!Enviar || !g::EnviaEmailBoleto(SequencialTitulo))
        return true;

    db::Query dados(&BancoDadosRotinas());
    g::AbreDadosEmail(dados, SequencialTitulo);
    const auto campo = [&dados](const char* nome) -> const db::Field& {
        return dados.FieldByName(QString::fromLatin1(nome));
    };
    ILogGerenciadoresBoleto* log = g::LogGerenciadores();
    const bool gerenciador = log && log->GerenciadorAberto();
    if (dados.Eof()) {
        const QString texto =
            QStringLiteral("Esta empresa não está com parâmetros de Notificação configurados.");
        if (gerenciador)
            log->exibirLog(texto, Qt::red);
        else
            ui::MessageDlg(QStringLiteral("ATENÇÃO! ") + texto, ui::mtWarning, ui::mbOK);
        return true;
    }
    const QString emails = g::buscarEmailsEntidade(campo("ID_ENTIDADE").Value());

    TNotificacoes notificacao;
    notificacao.chave = campo("SEQUENCIAL_TITULO_RECEBER").Value();
    notificacao.tabela = rtl::Variant(QStringLiteral("KORDA_FIN.TITULO_RECEBER"));
    notificacao.remetente = campo("REMETENTE_DEFAULT").Value();
    notificacao.destinatario = rtl::Variant(emails);
    notificacao.assunto = campo("ASSUNTO").Value();
    notificacao.mensagem = campo("MENSAGEM").Value();
    notificacao.nome = campo("RAZAO_SOCIAL").Value();
    notificacao.codigoEmpresa = campo("CODIGO_EMPRESA").Value();
    notificacao.idProcesso = campo("ID_PROCESSO_NOTIFICACAO").Value();
    notificacao.Entidade.idEntidade = campo("ID_ENTIDADE").Value();
    TEntidade& entidade = notificacao.Entidade;
    for (const char* c : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP",
                          "EMPRESA_UF", "EMPRESA_CIDADE"})
        entidade.adicionarTag(rtl::Variant(u'<' + QString::fromLatin1(c) + u'>'),
                              rtl::Variant(campo(c).AsString()));
    entidade.adicionarTag(rtl::Variant(QStringLiteral("<CLIENTE_CNPJ>")),
                          rtl::Variant(campo("CLIENTE_CNPJ").AsString()));
    entidade.adicionarTag(rtl::Variant(QStringLiteral("<CLIENTE_RAZAO_SOCIAL>")),
                          rtl::Variant(campo("RAZAO_SOCIAL").AsString()));
    for (const char* c : {"CLIENTE_LISTA_ATRASADOS", "CLIENTE_TOTAL_ATRASADOS", "CLIENTE_LISTA_VENCER",
                          "CLIENTE_TOTAL_VENCER", "CLIENTE_LISTA_ABERTOS", "CLIENTE_TOTAL_ABERTOS",
                          "CLIENTE_LIMITE_CREDITO", "CLIENTE_SALDO_LIMITE_CREDITO"})
        entidade.adicionarTag(rtl::Variant(u'<' + QString::fromLatin1(c) + u'>'), rtl::Variant(QString()));
    entidade.adicionarTag(rtl::Variant(QStringLiteral("<TITULO_DATA_VENCIMENTO>")),
                          rtl::Variant(campo("DATA_VENCIMENTO").AsString()));
    entidade.adicionarTag(rtl::Variant(QStringLiteral("<TITULO_NUMERO_NOTA>")),
                          rtl::Variant(campo("NOTA_SAIDA").AsString()));

    const QString arquivo = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!arquivo.isEmpty()) {
        TAnexo anexo;
        anexo.nomeArquivo = rtl::Variant(QFileInfo(arquivo).fileName());
        anexo.caminhoArquivo = rtl::Variant(arquivo);
        anexo.tamanhoArquivo = rtl::Variant(getTamanhoArquivoFormatado(arquivo));
        notificacao.ListaAnexos.push_back(anexo);
        entidade.adicionarTag(rtl::Variant(QStringLiteral("<LISTA_ANEXO>")), anexo.nomeArquivo);
    }

    const QString remetente = campo("REMETENTE_DEFAULT").AsString().trimmed();
    if (!emails.trimmed().isEmpty() && !remetente.isEmpty()) {
        auto composer = std::make_unique<TF_Notify>(BancoDadosRotinas(), m_dono);
        return composer->notificar({notificacao});
    }

    // Not queued: the first such title of the form says why in the manager's log.
    if (!g::AvisoEmailDado() && gerenciador) {
        const auto [numero, serie] = g::NotaFiscalTitulo(SequencialTitulo);
        const QString nota = QStringLiteral(" para a NFe ") + numero + QStringLiteral(" série ") + serie;
        if (remetente.isEmpty())
            log->exibirLog(
                QStringLiteral("É necessário informar o email do remetente(Processo Notificação 1)") + nota,
                Qt::red);
        if (emails.trimmed().isEmpty())
            log->exibirLog(
                QStringLiteral("É necessário informar o email do destinatário(Grupo Financeiro dos emails "
                               "da Entidade)") +
                    nota,
                Qt::red);
        g::AvisoEmailDado() = true;
    }
    return false;
}
