#include "module/collection/U_PlugBoleto_Apoio.h"

#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>
#include <QThread>

#include <exception>
#include <stdexcept>

namespace u_plugboleto_consulta {

// A print the service is still rendering is fetched again this many times
// before the title is left for a later consultation.
constexpr int TentativasImpressao = 5;
constexpr unsigned long EsperaImpressaoMs = 100;

QJsonValue Dados(const QByteArray& resposta)
{
    const QJsonValue dados = QJsonDocument::fromJson(resposta).object().value(QStringLiteral("_dados"));
    if (dados.isUndefined())
        throw std::runtime_error("Atenção boleto não processado! Objeto _dados não encontrado");
    return dados;
}

// ConsultaBoleto + "?<nome>=" + id, the id encoded as a query value.
QUrl EnderecoConsulta(const TServicosPlugBoleto& servicos, const QString& nome, const QString& id)
{
    QUrl url(servicos.ConsultaBoleto());
    url.setQuery(nome + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(id)), QUrl::StrictMode);
    return url;
}

// The print's address: the protocol is one path segment, whatever it holds.
QUrl EnderecoImpressao(const TServicosPlugBoleto& servicos, const QString& protocolo)
{
    return QUrl(servicos.ProtocoloPDF() + QString::fromLatin1(QUrl::toPercentEncoding(protocolo)),
                QUrl::StrictMode);
}

QString ProtocoloImpressao(const QByteArray& resposta)
{
    return Dados(resposta).toObject().value(QStringLiteral("protocolo")).toVariant().toString();
}

void DescartaBoletoPlugBoleto(const net::HttpClient& http, const TServicosPlugBoleto& servicos,
                              const QString& id)
{
    http.send("POST", QUrl(servicos.DescartaServicoBoleto()), TextoJSON(QJsonArray{id}));
}

bool SemBoletoGravado(const rtl::Variant& titulo)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.TITULO_RECEBER_BOLETO"));
    q.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetValue(titulo);
    q.Open();
    return q.Fields(0).AsInteger() == 0;
}

// The file lives only while its bytes go into the parameter.
class ArquivoTemporario {
public:
    explicit ArquivoTemporario(QString caminho)
        : m_caminho(std::move(caminho))
    {
    }
    ~ArquivoTemporario() { QFile::remove(m_caminho); }
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    const QString& caminho() const { return m_caminho; }

private:
    QString m_caminho;
};

void GravaBoletoImpresso(const TDadosBoleto& Dados)
{
    try {
        ArquivoTemporario arquivo(QDir(os::shell().tempFolder()).filePath(Dados.nomeArquivo));
        QFile f(arquivo.caminho());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(Dados.arquivoBoleto) != Dados.arquivoBoleto.size())
            throw std::runtime_error(QString(QStringLiteral("Não foi possível gravar o arquivo ") +
                                             arquivo.caminho() + QStringLiteral("."))
                                         .toStdString());
        f.close();
        db::Query q(&BancoDadosRotinas());
        q.SQL.Add(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO,"));
        q.SQL.Add(
            QStringLiteral("  SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO,"));
        q.SQL.Add(QStringLiteral("  DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)"));
        q.SQL.Add(QStringLiteral(
            "VALUES (KORDA_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :SEQUENCIAL_TITULO_RECEBER,"));
        q.SQL.Add(
            QStringLiteral("  :NOME_ARQUIVO, :BOLETO_IMPRESSO, USER, SYSDATE, :ORIGEM, :VALOR_BOLETO,"));
        q.SQL.Add(QStringLiteral("  :JUSTIFICATIVA)"));
        q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(Dados.sequencialTitulo);
        q.ParamByName(QStringLiteral("NOME_ARQUIVO")).SetAsString(Dados.nomeArquivo);
        q.ParamByName(QStringLiteral("BOLETO_IMPRESSO")).LoadFromFile(arquivo.caminho());
        q.ParamByName(QStringLiteral("ORIGEM")).SetAsString(Dados.origem);
        q.ParamByName(QStringLiteral("VALOR_BOLETO")).SetAsFloat(Dados.valorBoleto);
        q.ParamByName(QStringLiteral("JUSTIFICATIVA")).SetAsString(Dados.justificativa);
        q.ExecSQL();
    } catch (const std::exception& e) {
        // The boleto stays at the service; the next titles are still consulted.
        ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOK);
    }
}

// The print at the protocol, once the service has rendered it; empty while
// it is still processing after the last try.
QByteArray BuscaImpressao(const net::HttpClient& http, const QUrl& endereco)
{
    for (int tentativa = 0; tentativa < TentativasImpressao; ++tentativa) {
        QThread::msleep(EsperaImpressaoMs);
        const net::HttpResponse resposta = http.send("GET", endereco);
        if (resposta.body.startsWith("%PDF"))
            return resposta.body;
    }
    return {};
}

} // namespace u_plugboleto_consulta

void ConsultaBoletosPlugBoleto(QWidget* /*Form*/, db::Dataset& Titulos, const QString& Origem,
                               const QString& Chamador, const QString& Justificativa)
{
    using namespace u_plugboleto_consulta;
    const net::HttpClient http = CriaClientePlugBoleto(Titulos);
    if (Titulos.RecordCount() > 1)
        Titulos.First();
    TServicosPlugBoleto servicos;
    servicos.Producao = DefineAmbientePlugBoleto(Titulos);
    const bool comOrigem = Origem == u"FINANCEIRO" || Origem == u"GESTAO_VENDAS";

    for (; !Titulos.Eof(); Titulos.Next()) {
        const db::Field& campoId = Titulos.FieldByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO"));
        const QString id = campoId.AsString().trimmed();
        if (campoId.IsNull() || id.isEmpty())
            continue;
        const rtl::Variant titulo = Titulos.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).Value();
        tLogBoleto log;
        log.sequencial_ttulo_receber = titulo.toFloat();
        log.json_envio = servicos.ConsultaBoleto() + QStringLiteral("?IdIntegracao=") + id;
        try {
            const net::HttpResponse consulta =
                http.send("GET", EnderecoConsulta(servicos, QStringLiteral("IdIntegracao"), id));
            log.json_retorno = TextoLegivel(http.masked(consulta.text()));
            const QJsonValue boletos = Dados(consulta.body);
            if (!(boletos.isArray() && boletos.toArray().isEmpty())) {
                const net::HttpResponse pedido =
                    http.send("POST", QUrl(servicos.SolicitandoPDF()),
                              TextoJSON(MontaSolicitacaoImpressaoJSON(Titulos, id)));
                const QString textoPedido = pedido.text();
                log.json_retorno = TextoLegivel(http.masked(textoPedido));
                if (textoPedido.contains(u"FALHA")) {
                    const net::HttpResponse falha =
                        http.send("GET", EnderecoConsulta(servicos, QStringLiteral("idIntegracao"), id));
                    const QString motivo = Dados(falha.body)
                                               .toArray()
                                               .at(0)
                                               .toObject()
                                               .value(QStringLiteral("motivo"))
                                               .toVariant()
                                               .toString();
                    DescartaBoletoPlugBoleto(http, servicos, id);
                    ui::MessageDlg(
                        QStringLiteral("Atenção! Boleto em situação de Falha, por favor, verifique os "
                                       "dados do título."),
                        ui::mtWarning, ui::mbOK);
                    throw std::runtime_error(QString(QStringLiteral("Boleto ") + id +
                                                     QStringLiteral(" em situação de Falha: ") +
                                                     http.masked(motivo))
                                                 .toStdString());
                }
                if (textoPedido.contains(u"PROCESSANDO"))
                    log.mensagem = QStringLiteral("Impressão em processamento");
                const QByteArray pdf =
                    BuscaImpressao(http, EnderecoImpressao(servicos, ProtocoloImpressao(pedido.body)));
                if (pdf.isEmpty()) {
                    // Nothing is stored, so the next consultation fetches it.
                    log.mensagem = QStringLiteral("Impressão em processamento");
                } else if (Chamador != u"E-DOC" || SemBoletoGravado(titulo)) {
                    TDadosBoleto dados;
                    dados.sequencialTitulo = titulo.toFloat();
                    dados.valorBoleto = Titulos.FieldByName(QStringLiteral("VALOR")).AsFloat();
                    dados.nomeArquivo =
                        QStringLiteral("pb_%1_%2.pdf")
                            .arg(rtl::FormatDateTime(u"dd-mm-yyyy", rtl::Date()), NomeArquivoValido(id));
                    dados.origem = Origem == u"FINANCEIRO"      ? QStringLiteral("M")
                                   : Origem == u"GESTAO_VENDAS" ? QStringLiteral("A")
                                                                : QString();
                    dados.justificativa = comOrigem ? Justificativa : QString();
                    dados.arquivoBoleto = pdf;
                    GravaBoletoImpresso(dados);
                }
            }
            log.resultado = QStringLiteral("Sucesso");
        } catch (const std::exception& e) {
            RegistraErroPlugBoleto(log, http, e);
            throw;
        }
        RegistraLogPlugBoleto(log);
    }
}
