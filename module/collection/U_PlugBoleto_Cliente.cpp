#include "module/collection/U_PlugBoleto_Apoio.h"

#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <exception>
#include <stdexcept>

namespace u_plugboleto_cliente {

constexpr int TempoLimitePadraoMs = 30000;

QString Configuracao(const char* chave)
{
    const QString nome = QString::fromLatin1(chave);
    const QString valor = ConfiguracaoPlugBoleto(nome);
    if (valor.isEmpty())
        throw std::runtime_error(
            QString(QStringLiteral("Atenção! O serviço de boletos não está configurado (") + nome +
                    QStringLiteral(")."))
                .toStdString());
    return valor;
}

int TempoLimiteMs()
{
    bool ok = false;
    const int ms = ConfiguracaoPlugBoleto(QStringLiteral("PlugBoleto/TempoLimiteMs")).toInt(&ok);
    return ok && ms > 0 ? ms : TempoLimitePadraoMs;
}

} // namespace u_plugboleto_cliente

QString DefineAmbientePlugBoleto(const db::Dataset& Titulos)
{
    const db::Field* f = Titulos.FindField(QStringLiteral("conta_homologada"));
    return f ? f->AsString() : QStringLiteral("0");
}

net::HttpClient CriaClientePlugBoleto(const db::Dataset& Titulos)
{
    using u_plugboleto_cliente::Configuracao;
    const QString token = Configuracao("PlugBoleto/TokenSoftwareHouse");
    const db::Field* cnpj = Titulos.FindField(QStringLiteral("CNPJ"));
    const QString cedente = cnpj ? cnpj->AsString() : Configuracao("PlugBoleto/CnpjCedente");
    net::HttpClient http;
    http.timeoutMs = u_plugboleto_cliente::TempoLimiteMs();
    http.addSecret(token);
    http.headers = {{"Content-Type", "application/json"},
                    {"cnpj-sh", Configuracao("PlugBoleto/CnpjSoftwareHouse").toUtf8()},
                    {"token-sh", token.toUtf8()},
                    {"cnpj-cedente", cedente.toUtf8()}};
    return http;
}

void RegistraLogPlugBoleto(const tLogBoleto& Log)
{
    try {
        db::Query q(&BancoDadosRotinas());
        q.SQL.Add(QStringLiteral("BEGIN"));
        q.SQL.Add(QStringLiteral("  KORDA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG("
                                 "p_sequencial_titulo_receber => :p_sequencial_titulo_receber,"));
        q.SQL.Add(QStringLiteral("    p_json => :p_json, p_json_retorno => :p_json_retorno,"));
        q.SQL.Add(QStringLiteral("    p_resultado => :p_resultado, p_mensagem => :p_mensagem);"));
        q.SQL.Add(QStringLiteral("END;"));
        q.ParamByName(QStringLiteral("p_sequencial_titulo_receber")).SetAsFloat(Log.sequencial_ttulo_receber);
        q.ParamByName(QStringLiteral("p_json")).SetAsString(Log.json_envio);
        q.ParamByName(QStringLiteral("p_json_retorno")).SetAsString(Log.json_retorno);
        q.ParamByName(QStringLiteral("p_resultado")).SetAsString(Log.resultado);
        q.ParamByName(QStringLiteral("p_mensagem")).SetAsString(Log.mensagem);
        q.ExecSQL();
    } catch (const std::exception&) {
        // The history must never stop a boleto: its failure is ignored.
    }
}

void RegistraErroPlugBoleto(tLogBoleto& Log, const net::HttpClient& Http, const std::exception& Erro)
{
    Log.resultado = QStringLiteral("Erro");
    Log.mensagem = Http.masked(QString::fromUtf8(Erro.what()));
    RegistraLogPlugBoleto(Log);
}

void GravaIntegracaoTitulo(const rtl::Variant& Titulo, const QString& IdIntegracao,
                           const rtl::Variant& ContaCorrente)
{
    db::Query conta(&BancoDadosRotinas());
    conta.SQL.Add(QStringLiteral("SELECT TIPO_REMESSA FROM KORDA_FIN.CONTA_CORRENTE"));
    conta.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    conta.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetValue(ContaCorrente);
    conta.Open();
    const QString tipoRemessa = conta.Eof() ? QString() : conta.Fields(0).AsString();
    conta.Close();

    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER "));
    q.SQL.Add(QStringLiteral("   SET ID_INTEGRACAO_PLUGBOLETO = :ID_INTEGRACAO_PLUGBOLETO,"));
    q.SQL.Add(QStringLiteral("       TIPO_REMESSA = :TIPO_REMESSA"));
    q.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
    q.ParamByName(QStringLiteral("ID_INTEGRACAO_PLUGBOLETO")).SetAsString(IdIntegracao);
    q.ParamByName(QStringLiteral("TIPO_REMESSA")).SetAsString(tipoRemessa);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetValue(Titulo);
    q.ExecSQL();
}
