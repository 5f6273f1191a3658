#include "module/integration/SafeTrace_Envio.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/Integracao_GravacaoAutonoma.h"
#include "module/integration/WSIntegracaoSafeTrace.h"

#include "module/framework/U_Auxiliares.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QTextEdit>

namespace safetraceenvio {

#ifdef _WIN32
using EnvioXML = const char*(__stdcall*)(const char*, const char*, const char*, const char*);
const QString NomeBiblioteca = QStringLiteral("DLLSafeTrace.dll");
#else
using EnvioXML = const char* (*)(const char*, const char*, const char*, const char*);
const QString NomeBiblioteca = QStringLiteral("DLLSafeTrace.so");
#endif

// The text in ISO-8859-1, the library's character set; a character it
// cannot carry goes as a character reference.
QByteArray latin1(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.unicode() <= 0xFF) {
            r += char(c.unicode());
            continue;
        }
        char32_t codigo = c.unicode();
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            codigo = QChar::surrogateToUcs4(c, texto.at(++i));
        r += "&#" + QByteArray::number(uint(codigo)) + ';';
    }
    return r;
}

QString mensagemDe(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->text();
    return MensagemDe(e);
}

struct Parametros {
    bool integra = false;
    QString url, usuario, senha, destinatario;
    double idAutoTexto = 0;
};

Parametros parametros(double empresa)
{
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral(
        "SELECT INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, HOST_SAFE_TRACE, TRIM(USUARIO_SAFE_TRACE),"));
    q.SQL.Add(
        QStringLiteral("       TRIM(SENHA_SAFE_TRACE), DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa"));
    q.ParamByName(QStringLiteral("empresa")).SetAsFloat(empresa);
    q.Open();
    Parametros p;
    if (q.IsEmpty())
        return p;
    p.integra = q.Fields(0).AsInteger() == 1;
    p.url = q.Fields(1).AsString().trimmed();
    p.usuario = q.Fields(3).AsString();
    p.senha = q.Fields(4).AsString();
    p.destinatario = q.Fields(5).AsString().trimmed();
    p.idAutoTexto = q.Fields(6).AsFloat();
    return p;
}

void situacaoRomaneio(double romaneio, bool enviado)
{
    db::Params p;
    p.CreateParam(QStringLiteral("romaneio")).SetAsFloat(romaneio);
    Banco().Execute(
        enviado ? QStringLiteral("UPDATE KORDA_VEN.SAFETRACE SET SITUACAO = 'E', DATA_ENVIO = SYSDATE,"
                                 " USUARIO_ENVIO = USER WHERE SEQUENCIAL_ROMANEIO = :romaneio")
                : QStringLiteral("UPDATE KORDA_VEN.SAFETRACE SET SITUACAO = 'P'"
                                 " WHERE SEQUENCIAL_ROMANEIO = :romaneio"),
        p);
}

} // namespace safetraceenvio

TEnvioSafeTrace::TEnvioSafeTrace()
    : PastaAplicacao(QCoreApplication::applicationDirPath())
{
}

QString TEnvioSafeTrace::ArquivoBiblioteca() const
{
    return QDir(PastaAplicacao).filePath(safetraceenvio::NomeBiblioteca);
}

void TEnvioSafeTrace::EnviaRomaneioSafeTrace(QString& Texto, bool Build, double CodigoEmpresa,
                                             double SequencialRomaneio)
{
    using namespace safetraceenvio;
    const Parametros par = parametros(CodigoEmpresa);
    if (!par.integra)
        return;
    if (par.url.isEmpty())
        throw Excecao(QStringLiteral("URL do webservice não está parametrizado!"));
    if (par.usuario.isEmpty())
        throw Excecao(QStringLiteral("O Usuário do webservice não está parametrizado!"));
    if (par.senha.isEmpty())
        throw Excecao(QStringLiteral("A Senha do webservice não está parametrizado!"));
    if (par.destinatario.isEmpty())
        throw Excecao(
            QStringLiteral("O email do destinatário de Notificação em caso de falha de envio/estrutura "
                           "não está parametrizado!"));

    QString resposta;
    try {
        db::Query pedidos(&Banco());
        pedidos.SQL.Add(QStringLiteral("SELECT P.SEQUENCIAL_PEDIDO,"));
        pedidos.SQL.Add(QStringLiteral("       (SELECT COUNT(*) FROM KORDA_FIN.CLIENTE C"));
        pedidos.SQL.Add(
            QStringLiteral("         WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND C.ATIVO_SAFE_TRACE = 1)"
                           " PROPRIO,"));
        pedidos.SQL.Add(QStringLiteral("       (SELECT COUNT(*) FROM KORDA_VEN.SAFETRACE_PEDIDO S"));
        pedidos.SQL.Add(QStringLiteral("         WHERE S.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                                       " AND S.XML_REMESSA IS NOT NULL) GUARDADO"));
        pedidos.SQL.Add(QStringLiteral("  FROM KORDA_VEN.PEDIDO P, KORDA_VEN.PARAMETROS X"));
        pedidos.SQL.Add(
            QStringLiteral(" WHERE X.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND X.INTEGRA_SAFE_TRACE = 1"));
        pedidos.SQL.Add(QStringLiteral("   AND P.SEQUENCIAL_ROMANEIO = :romaneio"));
        pedidos.SQL.Add(
            QStringLiteral("   AND EXISTS (SELECT 1 FROM KORDA_FIN.CLIENTE C1, KORDA_FIN.CLIENTE C2"));
        pedidos.SQL.Add(QStringLiteral("                WHERE C1.CODIGO_CLIENTE = P.CODIGO_CLIENTE"));
        pedidos.SQL.Add(
            QStringLiteral("                  AND NVL(C2.CGC_MATRIZ, C2.CGC) = NVL(C1.CGC_MATRIZ, C1.CGC)"));
        pedidos.SQL.Add(QStringLiteral("                  AND C2.ATIVO_SAFE_TRACE = 1)"));
        pedidos.SQL.Add(QStringLiteral(" ORDER BY P.SEQUENCIAL_PEDIDO"));
        pedidos.ParamByName(QStringLiteral("romaneio")).SetAsFloat(SequencialRomaneio);
        pedidos.Open();
        for (pedidos.First(); !pedidos.Eof(); pedidos.Next()) {
            const double pedido = pedidos.Fields(0).AsFloat();
            if (pedidos.Fields(1).AsInteger() > 0 && pedidos.Fields(2).AsInteger() == 0)
                Texto.clear();
            if (Texto.isEmpty()) {
                const romaneio arvore = GeraRomaneioSafeTrace(pedido, SequencialRomaneio);
                if (Build)
                    GravaXMLRemessa(arvore, SequencialRomaneio);
            }
            bool enviou = false;
            resposta = EnviaXMLPedidos(par.url, par.usuario, par.senha, pedido, SequencialRomaneio, enviou);
            if (resposta.toUpper().contains(u"FALHA"))
                throw Excecao(resposta + QStringLiteral(" Pedido: ") + pedidos.Fields(0).AsString());
            // Only an XML that went out makes the manifest sent.
            if (enviou)
                situacaoRomaneio(SequencialRomaneio, true);
        }
    } catch (const std::exception& e) {
        const QString causa = mensagemDe(e);
        try {
            situacaoRomaneio(SequencialRomaneio, false);
        } catch (const std::exception&) {
            // The notice and the failure still go out.
        }
        NotificaFalhaSafeTrace(par.destinatario, resposta, SequencialRomaneio, par.idAutoTexto,
                               CodigoEmpresa);
        throw Excecao(QStringLiteral("Falha no envio do XML. Erro: ") + causa);
    }
}

QString TEnvioSafeTrace::EnviaXMLPedidos(const QString& URL, const QString& Usuario, const QString& Senha,
                                         double SequencialPedido, double SequencialRomaneio, bool& Enviou)
{
    // Read on the shared connection: the XML just stored in the caller's
    // transaction is the one sent.
    Enviou = false;
    db::Query q(&Banco());
    q.SQL.Add(QStringLiteral("SELECT S.XML_REMESSA"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_VEN.PEDIDO P, KORDA_FIN.CLIENTE C, KORDA_VEN.SAFETRACE_PEDIDO S"));
    q.SQL.Add(QStringLiteral(" WHERE C.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND C.ATIVO_SAFE_TRACE = 1"));
    q.SQL.Add(
        QStringLiteral("   AND S.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND S.XML_REMESSA IS NOT NULL"));
    q.SQL.Add(QStringLiteral("   AND P.SEQUENCIAL_ROMANEIO = :romaneio AND P.SEQUENCIAL_PEDIDO = :pedido"));
    q.SQL.Add(QStringLiteral(" ORDER BY S.ID_SAFETRACE_PEDIDO"));
    q.ParamByName(QStringLiteral("romaneio")).SetAsFloat(SequencialRomaneio);
    q.ParamByName(QStringLiteral("pedido")).SetAsFloat(SequencialPedido);
    q.Open();
    QStringList respostas;
    for (q.First(); !q.Eof(); q.Next()) {
        respostas << EnvioXMLDll(URL, q.Fields(0).AsString(), Usuario, Senha);
        Enviou = true;
    }
    return respostas.join(QStringLiteral(", "));
}

QString TEnvioSafeTrace::EnvioXMLDll(const QString& URL, const QString& XML, const QString& Usuario,
                                     const QString& Senha)
{
    const QString arquivo = ArquivoBiblioteca();
    if (!QFileInfo(arquivo).isFile())
        throw Excecao(
            QStringLiteral("DLLSafeTrace não localizada na raiz da aplicação! Por favor verifique."));
    QLibrary biblioteca(arquivo);
    if (!biblioteca.load())
        throw Excecao(biblioteca.errorString());
    QString resposta;
    QString falha;
    const auto envio = reinterpret_cast<safetraceenvio::EnvioXML>(biblioteca.resolve("envioXML"));
    if (!envio) {
        falha = biblioteca.errorString();
    } else {
        const QByteArray url = safetraceenvio::latin1(URL);
        const QByteArray xml = safetraceenvio::latin1(XML);
        const QByteArray usuario = safetraceenvio::latin1(Usuario);
        const QByteArray senha = safetraceenvio::latin1(Senha);
        try {
            const char* texto =
                envio(url.constData(), xml.constData(), usuario.constData(), senha.constData());
            resposta = texto ? QString::fromLatin1(texto) : QString();
        } catch (const std::exception& e) {
            falha = MensagemDe(e);
        }
    }
    biblioteca.unload();
    if (!falha.isEmpty())
        throw Excecao(QStringLiteral("Falha na comunicação com o WebService Safe Trace ") + falha);
    return resposta;
}

void TEnvioSafeTrace::NotificaFalhaSafeTrace(const QString& Destinatario, const QString& Resposta,
                                             double SequencialRomaneio, double IdAutoTexto,
                                             double CodigoEmpresa)
{
    try {
        QString remetente, assunto, mensagem;
        double processo = 0;
        {
            db::Query q(&Banco());
            q.SQL.Add(QStringLiteral(
                "SELECT P.REMETENTE_DEFAULT, P.ID_PROCESSO_NOTIFICACAO, A.ASSUNTO, A.MENSAGEM"));
            q.SQL.Add(QStringLiteral("  FROM KORDA.AUTO_TEXTO A, KORDA.PROCESSO_NOTIFICACAO P"));
            q.SQL.Add(QStringLiteral(" WHERE P.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO"));
            q.SQL.Add(QStringLiteral("   AND A.ID_AUTO_TEXTO = :id"));
            q.ParamByName(QStringLiteral("id")).SetAsFloat(IdAutoTexto);
            q.Open();
            if (!q.IsEmpty()) {
                remetente = q.Fields(0).AsString();
                processo = q.Fields(1).AsFloat();
                assunto = q.Fields(2).AsString();
                mensagem = q.Fields(3).AsString();
            }
        }
        double idSafeTrace = 0;
        {
            db::Query q(&Banco());
            q.SQL.Add(QStringLiteral(
                "SELECT ID_SAFETRACE FROM KORDA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = :romaneio"));
            q.ParamByName(QStringLiteral("romaneio")).SetAsFloat(SequencialRomaneio);
            q.Open();
            if (!q.IsEmpty())
                idSafeTrace = q.Fields(0).AsFloat();
        }
        const QString romaneioTexto = QString::number(qint64(SequencialRomaneio));
        if (mensagem.isEmpty())
            mensagem = QStringLiteral("Falha ao enviar o XML de Integração Safe Trace para o romanenio "
                                      "<SEQUENCIAL_ROMANEIO>.");
        mensagem += Resposta;
        mensagem.replace(QStringLiteral("<SEQUENCIAL_ROMANEIO>"), romaneioTexto, Qt::CaseInsensitive);
        if (assunto.isEmpty())
            assunto = QStringLiteral("Falha envio/estrutura Integração Safe Trace");

        db::Params p;
        p.CreateParam(QStringLiteral("processo")).SetAsFloat(processo);
        p.CreateParam(QStringLiteral("remetente")).SetAsString(remetente);
        p.CreateParam(QStringLiteral("destinatario")).SetAsString(Destinatario);
        p.CreateParam(QStringLiteral("assunto")).SetAsString(assunto);
        p.CreateParam(QStringLiteral("mensagem")).SetAsMemo(mensagem);
        p.CreateParam(QStringLiteral("chave")).SetAsFloat(idSafeTrace);
        p.CreateParam(QStringLiteral("empresa")).SetAsFloat(CodigoEmpresa);
        // Queued beside the caller's work, never committing it.
        GravaAutonoma(
            Banco(),
            QStringLiteral("INSERT INTO KORDA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO,"
                           " DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM,"
                           " ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA) VALUES (KORDA.SQ_NOTIFICACAO.NEXTVAL,"
                           " :processo, TRUNC(SYSDATE), TRIM(USER), 'E', :remetente, :destinatario, :assunto,"
                           " :mensagem, 0, 'KORDA_VEN.SAFETRACE', :chave, :empresa)"),
            p);
    } catch (const std::exception& e) {
        ui::MessageDlg(QStringLiteral("Erro ao gerar Notificação. Erro: ") + safetraceenvio::mensagemDe(e),
                       ui::mtError, ui::mbOK);
    }
}

void ExibeLogSafeTrace(QTextEdit* Log, const QString& Texto, const QColor& Cor)
{
    if (!Log)
        return;
    Log->moveCursor(QTextCursor::End);
    Log->setTextColor(Cor);
    Log->setFontWeight(Cor == QColor(Qt::black) ? QFont::Normal : QFont::Bold);
    Log->append(Texto);
    if (Log->isVisible() && Log->isEnabled())
        Log->setFocus();
    Log->repaint();
    QCoreApplication::processEvents();
}
