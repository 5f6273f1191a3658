#include "module/collection/U_PlugBoleto_Apoio.h"

#include "module/collection/U_FMXUtils.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/net/NetError.h"
#include "platform/ui/Dialogs.h"

#include <QColor>
#include <QFont>
#include <QJsonDocument>
#include <QJsonValue>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <exception>
#include <stdexcept>

namespace u_plugboleto_inclusao {

QString Texto(const db::Dataset& d, const char* coluna)
{
    return d.FieldByName(QString::fromLatin1(coluna)).AsString();
}

// The list's lines at the end of the edit, in the colour, bold.
void Acrescenta(QTextEdit& log, const QStringList& linhas, const QColor& cor)
{
    if (linhas.isEmpty())
        return;
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat formato;
    formato.setForeground(cor);
    formato.setFontWeight(QFont::Bold);
    for (const QString& linha : linhas) {
        if (!log.document()->isEmpty())
            cursor.insertBlock();
        cursor.insertText(linha, formato);
    }
}

// "_dados"."_falha"[0]."_erro"."erros" as text, escapes decoded, without braces.
QString ErrosFalha(const QJsonObject& dados)
{
    const QJsonValue erros = dados.value(QStringLiteral("_falha"))
                                 .toArray()
                                 .at(0)
                                 .toObject()
                                 .value(QStringLiteral("_erro"))
                                 .toObject()
                                 .value(QStringLiteral("erros"));
    if (erros.isUndefined())
        return {};
    QString texto = QString::fromUtf8(TextoJSON(QJsonArray{erros}));
    texto = texto.mid(1, texto.size() - 2);
    return TextoLegivel(texto).remove(u'{').remove(u'}');
}

QJsonObject Dados(const QByteArray& resposta)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(resposta, &erro);
    const QJsonValue dados = doc.object().value(QStringLiteral("_dados"));
    if (erro.error != QJsonParseError::NoError || !dados.isObject())
        throw std::runtime_error("Atenção boleto não processado! Objeto _dados não encontrado");
    return dados.toObject();
}

} // namespace u_plugboleto_inclusao

void IncluiBoletosPlugBoleto(QWidget* /*Form*/, db::Dataset& Titulos, db::Dataset& Observacao, QTextEdit* Log)
{
    using u_plugboleto_inclusao::Texto;
    const net::HttpClient http = CriaClientePlugBoleto(Titulos);
    const QJsonArray lote = MontaLoteEnvioPlugBoleto(Titulos, Observacao);
    QStringList sucessos, erros;
    Titulos.First();
    TServicosPlugBoleto servicos;
    servicos.Producao = DefineAmbientePlugBoleto(Titulos);
    const QUrl endereco(servicos.IncluiServicoBoleto());

    for (qsizetype n = 0; !Titulos.Eof(); ++n, Titulos.Next()) {
        if (!Texto(Titulos, "ID_INTEGRACAO_PLUGBOLETO").trimmed().isEmpty())
            continue;
        const QString nossoNumero = Texto(Titulos, "NUMERO_TITULO_BANCO");
        tLogBoleto log;
        log.sequencial_ttulo_receber =
            Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsFloat();
        log.json_envio =
            TFMXUtils::ReplaceHexToString(u'[' + QString::fromUtf8(TextoJSON(lote.at(n).toObject())) + u']');
        try {
            const net::HttpResponse resposta = http.send("POST", endereco, log.json_envio.toUtf8());
            log.json_retorno = TextoLegivel(http.masked(resposta.text()));
            if (resposta.status == 200) {
                const QJsonObject dados = u_plugboleto_inclusao::Dados(resposta.body);
                const QJsonArray sucesso = dados.value(QStringLiteral("_sucesso")).toArray();
                if (!sucesso.isEmpty()) {
                    const QString id =
                        sucesso.at(0).toObject().value(QStringLiteral("idintegracao")).toString();
                    const QString mensagem = QStringLiteral("Boleto com título nosso número ") + nossoNumero +
                                             QStringLiteral(" foi incluído.");
                    sucessos << mensagem;
                    GravaIntegracaoTitulo(
                        Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value(), id,
                        Titulos.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
                    log.resultado = QStringLiteral("Sucesso");
                    log.mensagem = mensagem;
                } else {
                    const QString id = dados.value(QStringLiteral("_falha"))
                                           .toArray()
                                           .at(0)
                                           .toObject()
                                           .value(QStringLiteral("_dados"))
                                           .toObject()
                                           .value(QStringLiteral("idintegracao"))
                                           .toString();
                    const QString falha = http.masked(u_plugboleto_inclusao::ErrosFalha(dados));
                    // The service already holds this boleto: the title keeps its id.
                    if (!id.isEmpty())
                        GravaIntegracaoTitulo(
                            Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value(), id,
                            Titulos.FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).Value());
                    else
                        erros << QStringLiteral("Ocorreu um erro:") + falha;
                    log.resultado = QStringLiteral("Erro");
                    log.mensagem = falha;
                }
            }
        } catch (const net::Error& e) {
            if (e.status() == 0) {
                RegistraErroPlugBoleto(log, http, e);
                throw;
            }
            if (e.status() == 400 || e.status() == 403) {
                const bool recusado = e.status() == 403;
                if (Log) {
                    erros << (recusado ? QStringLiteral("Boleto com título nosso número ")
                                       : QStringLiteral("Boleto com o título nosso número ")) +
                                 nossoNumero + QStringLiteral(" não foi incluído. ");
                    erros << (recusado ? QStringLiteral(
                                             "Número do Banco, Conta e/ou Dígito Verificador Inválidos. ")
                                       : QStringLiteral(
                                             "Verifique os campos Cedente Conta Número, Cedente Código "
                                             "Banco e/ou Cedente Convenio Número. Campos Obrigatórios. "));
                } else {
                    ui::MessageDlg(
                        QStringLiteral(" Boleto ") + nossoNumero +
                            (recusado
                                 ? QStringLiteral(
                                       " não Gerado, Número do Banco, Conta e/ou Dígito Verificador "
                                       "Inválidos. ")
                                 : QStringLiteral(" não Gerado, Verifique os campos Cedente Conta Número, "
                                                  "Cedente Código Banco e/ou Cedente Convenio Número. Campos "
                                                  "Obrigatórios.")),
                        ui::mtWarning, ui::mbOK);
                }
            }
            log.resultado = QStringLiteral("Erro");
            log.mensagem = TextoLegivel(http.masked(QString::fromUtf8(e.body())));
            log.json_retorno = log.mensagem;
        } catch (const std::exception& e) {
            RegistraErroPlugBoleto(log, http, e);
            throw;
        }
        RegistraLogPlugBoleto(log);
    }

    if (Log) {
        u_plugboleto_inclusao::Acrescenta(*Log, erros, Qt::red);
        u_plugboleto_inclusao::Acrescenta(*Log, sucessos, QColor(Qt::darkGreen));
        if (Log->isVisible() && Log->isEnabled())
            Log->setFocus();
    } else if (!erros.isEmpty()) {
        throw std::runtime_error(erros.join(u'\n').toStdString());
    }
}
