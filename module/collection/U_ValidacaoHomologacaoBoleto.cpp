#include "module/collection/U_ValidacaoHomologacaoBoleto.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Estado.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"
#include "module/framework/U_RotinasGlobais_Boleto.h"
#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <array>

namespace u_validacaohomologacaoboleto {

THomologacaoBoleto atual;

struct Parte {
    const char* coluna; // of the boleto source; null for a prepared value
    const char16_t* rotulo;
};

// Values 42 to 53 come from elsewhere (a null column): MontaChaveBoleto
// fills them in place.
constexpr std::array<Parte, 58> kPartes{{
    {"NUMERO_DOCUMENTO_BOLETO", u"Número Documento"},
    {"IMPRESSAO_VENCIMENTO_FAT", u"Impressão Vencimento"},
    {"COMPLEMENTO_CEDENTE", u"Complemento Cedente"},
    {"VALOR_MINIMO_BOLETO", u"Valor Mínimo Boleto"},
    {"NAO_EMITE_BOLETO_FATURAMENTO", u"Não Imprimir/Enviar Boleto no Faturamento"},
    {"TAXA_ADICIONAL", u"Taxa Adicional"},
    {"PERCENTUAL_MORA_DIARIA", u"Mora Diária"},
    {"LOCAL_PAGAMENTO", u"Local Pagamento"},
    {"CARTEIRA", u"Carteira"},
    {"CARTEIRA_IMPRESSAO", u"Carteira Boleto"},
    {"ESPECIE_BOLETO", u"Espécie Boleto"},
    {"NOME_CEDENTE", u"Nome Cedente"},
    {"IMPRIME_ENDERECO_CEDENTE", u"Imprime Endereço Cedente"},
    {"ENDERECO_CEDENTE", u"Endereço Cedente"},
    {"IMPRIME_SACADOR_AVALISTA", u"Imprime Sacador Avalista"},
    {"USO_BANCO_COBRANCA", u"Uso Banco"},
    {"IMPRIME_DIGITO_VERIFICADOR", u"Imprime Dígito Verificador"},
    {"NOSSO_NUMERO_REGRA_PADRAO", u"Seguir Regra Padrão para o Nosso Número"},
    {"ACEITE_COBRANCA", u"Aceite"},
    {"CODIGO_CEDENTE_FORMATADO", u"Código Cedente Formatado"},
    {"CODIGO_CEDENTE", u"Código Cedente"},
    {"DIGITO_CEDENTE", u"Dígito Cedente"},
    {"CODIGO_EMPRESA_BANCO", u"Código Empresa Banco"},
    {"IDENTIFICACAO_EMPRESA_COBRANCA", u"Identificação Empresa"},
    {"SEQ_CONTA_CORRENTE_DEFAULT", u"Sequencial Conta Corrente Default"},
    {"CONTA_CORRENTE_DEFAULT", u"Conta Corrente Default"},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", u"Dígito Conta Corrente Default"},
    {"TIPO_CONTA", u"Tipo Conta"},
    {"MULTA", u"Multa"},
    {"TIPO_IDENTIFICADOR_BOLETO", u"Tipo Identificador Boleto"},
    {"COBRANCA_REGISTRADA", u"Cobrança Registrada"},
    {"TIPO_COBRANCA_CARTEIRA", u"Tipo Cobrança"},
    {"CIP", u"CIP"},
    {"BOLETO_RESPONSABILIDADE", u"Responsabilidade Boleto"},
    {"DIAS_PROTESTO", u"Dias Protesto"},
    {"CODIGO_CONVENIO_PAGAMENTO", u"Convênio Pagamento"},
    {"LINHA_DIGITAVEL_RECIB_PAGADOR", u"Imprime Linha Digitável no Recibo do Pagador"},
    {"OPERACAO_DAYCOVAL", u"Operação DAYCOVAL"},
    {"CODIGO_CEDENTE_DAYCOVAL", u"Código Cedente DAYCOVAL"},
    {"DIGITO_CEDENTE_DAYCOVAL", u"Dígito Cedente DAYCOVAL"},
    {"NOME_BENEFICIARIO", u"Nome Beneficiário"},
    {nullptr, u"Imprime Comprovante Entrega"},
    {nullptr, u"Observação"},
    {nullptr, u"Posto Agência"},
    {"SEQ_CONTA_CORRESPONDENTE", u"Conta Correspondente"},
    {"BANCO_CORRESPONDENTE", u"Banco Correspondente"},
    {nullptr, u"Agencia Default"},
    {nullptr, u"Dígito Agência Default"},
    {nullptr, u"Agência Correspondente"},
    {nullptr, u"Dígito Agência Correspondente"},
    {nullptr, u"Conta Correspondente"},
    {nullptr, u"Dígito Conta Correspondente"},
    {nullptr, u"Desconto Abatimento Boleto"},
    {"NOSSO_NUMERO_INI", u"Início Faixa"},
    {"NOSSO_NUMERO_FIM", u"Fim Faixa"},
    {"PREFIXO_BOLETO", u"Prefixo/Código Convenio"},
    {"QUANTIDADE_RESTA_MSG", u"Quantidade para Aviso"},
    {"FLAG_MENSAGEM", u"Exibir Aviso de Término da Faixa"},
}};

QString texto(const db::Dataset& d, const char* coluna)
{
    return d.FieldByName(QString::fromLatin1(coluna)).AsString();
}

double numero(const db::Dataset& d, const char* coluna)
{
    const db::Field& f = d.FieldByName(QString::fromLatin1(coluna));
    return f.IsNull() ? 0 : f.AsFloat();
}

bool emHomologacao(const THomologacaoBoleto& h)
{
    const QString flag = h.Homologado.isNull() ? QString() : h.Homologado.toString();
    return flag.isEmpty() || flag == u"0";
}

} // namespace u_validacaohomologacaoboleto

THomologacaoBoleto& HomologacaoBoletoAtual()
{
    return u_validacaohomologacaoboleto::atual;
}

const QStringList& RotulosChaveBoleto()
{
    static const QStringList rotulos = [] {
        QStringList r;
        for (const auto& p : u_validacaohomologacaoboleto::kPartes)
            r << QString::fromUtf16(p.rotulo);
        return r;
    }();
    return rotulos;
}

double ContaHomologacaoBoleto(const db::Dataset& Boleto)
{
    namespace u = u_validacaohomologacaoboleto;
    return Boleto.FieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).IsNull()
               ? u::numero(Boleto, "SEQ_CONTA_CORRENTE_DEFAULT")
               : u::numero(Boleto, "SEQ_CONTA_CORRESPONDENTE");
}

QString MontaChaveBoleto(const db::Dataset& Boleto, const db::Dataset& ParametrosFinanceiro,
                         const db::Dataset& Parametros, const QString& Observacao,
                         const QString& PostoAgencia, const QString& DadosAgencia)
{
    namespace u = u_validacaohomologacaoboleto;
    QStringList partes;
    for (std::size_t i = 0; i < u::kPartes.size(); ++i) {
        const int numero = int(i) + 1;
        if (u::kPartes[i].coluna) {
            partes << u::texto(Boleto, u::kPartes[i].coluna);
        } else if (numero == 42) {
            partes << u::texto(ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA");
        } else if (numero == 43) {
            partes << Observacao;
        } else if (numero == 44) {
            partes << PostoAgencia;
        } else if (numero == 47) {
            // Already six values joined with "|" (values 47 to 52).
            partes << DadosAgencia;
        } else if (numero == 53) {
            partes << u::texto(Parametros, "DESCONTO_ABATIMENTO_BOLETO");
        }
    }
    return partes.join(u'|');
}

THomologacaoBoleto CarregaHomologacaoBoleto(double SequencialContaCorrente, double IdEspecieCobranca)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("SELECT H.ID_HOMOLOGACAO_BOLETO, H.HOMOLOGADO, H.CHAVE_BOLETO,"));
    q.SQL.Add(QStringLiteral("       H.DATA_CHAVE_BOLETO, H.USUARIO_CHAVE_BOLETO, H.VERSAO_CHAVE_BOLETO,"));
    q.SQL.Add(QStringLiteral("       C.NUMERO_CONTA || '-' || C.DIGITO || ' - ' || C.NOME DESCRICAO_CONTA"));
    q.SQL.Add(QStringLiteral("  FROM KORDA_FIN.HOMOLOGACAO_BOLETO H"));
    q.SQL.Add(QStringLiteral("  LEFT JOIN KORDA_FIN.CONTA_CORRENTE C"
                             " ON C.SEQUENCIAL_CONTA_CORRENTE = H.SEQUENCIAL_CONTA_CORRENTE"));
    q.SQL.Add(QStringLiteral(" WHERE H.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"));
    q.SQL.Add(QStringLiteral("   AND H.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(IdEspecieCobranca);
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(SequencialContaCorrente);
    q.Open();
    THomologacaoBoleto h;
    if (q.Eof())
        return h;
    namespace u = u_validacaohomologacaoboleto;
    h.Id_homologacao_boleto = u::numero(q, "ID_HOMOLOGACAO_BOLETO");
    const db::Field& flag = q.FieldByName(QStringLiteral("HOMOLOGADO"));
    h.Homologado = flag.IsNull() ? rtl::Variant() : rtl::Variant(flag.AsString());
    h.Chave_boleto = u::texto(q, "CHAVE_BOLETO");
    h.Data_chave_boleto = u::texto(q, "DATA_CHAVE_BOLETO");
    h.Usuario_chave_boleto = u::texto(q, "USUARIO_CHAVE_BOLETO");
    h.Versao_chave_boleto = u::texto(q, "VERSAO_CHAVE_BOLETO");
    h.Descricao_conta = u::texto(q, "DESCRICAO_CONTA");
    h.Id_especie_cobranca = IdEspecieCobranca;
    h.sequencial_conta_corrente = SequencialContaCorrente;
    return h;
}

void LimpaHomologacaoBoleto()
{
    u_validacaohomologacaoboleto::atual = THomologacaoBoleto();
}

void ApagaDivergenciasHomologacao()
{
    const THomologacaoBoleto& h = u_validacaohomologacaoboleto::atual;
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("DELETE FROM KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
    q.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    q.SQL.Add(QStringLiteral("   AND ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(h.sequencial_conta_corrente);
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(h.Id_especie_cobranca);
    q.ExecSQL();
}

bool ExisteDivergenciaHomologacao(double SequencialContaCorrente, double IdEspecieCobranca)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("select count(1)qtde from KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO"));
    q.SQL.Add(QStringLiteral(" where SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"));
    q.SQL.Add(QStringLiteral("   and ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(SequencialContaCorrente);
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(IdEspecieCobranca);
    q.Open();
    return q.FieldByName(QStringLiteral("QTDE")).AsFloat() > 0;
}

void InsereDivergenciaHomologacao(const QString& Campo, const QString& ValorAntigo, const QString& ValorNovo)
{
    const THomologacaoBoleto& h = u_validacaohomologacaoboleto::atual;
    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(
        QStringLiteral("INSERT INTO KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (SEQUENCIAL_CONTA_CORRENTE,"));
    q.SQL.Add(QStringLiteral(
        "       ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO,"));
    q.SQL.Add(QStringLiteral("       VALOR_NOVO)"));
    q.SQL.Add(QStringLiteral(
        "VALUES (:SEQUENCIAL_CONTA_CORRENTE, :ID_ESPECIE_COBRANCA, :SEQUENCIAL_TITULO_RECEBER,"));
    q.SQL.Add(QStringLiteral("       :CAMPO_ALTERADO, :VALOR_ANTIGO, :VALOR_NOVO)"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).SetAsFloat(h.sequencial_conta_corrente);
    q.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(h.Id_especie_cobranca);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(h.Sequencial_titulo_receber);
    q.ParamByName(QStringLiteral("CAMPO_ALTERADO")).SetAsString(Campo);
    q.ParamByName(QStringLiteral("VALOR_ANTIGO")).SetAsString(ValorAntigo);
    q.ParamByName(QStringLiteral("VALOR_NOVO")).SetAsString(ValorNovo);
    q.ExecSQL();
}

void RegistraDivergencias(const QStringList& Antigas, const QStringList& Novas)
{
    if (Antigas.size() != Novas.size()) {
        InsereDivergenciaHomologacao(
            QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
            QString::number(Antigas.size() - 1), QString::number(Novas.size() - 1));
        ui::MessageBox(QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de "
                                      "homologação!"),
                       QStringLiteral(".:: Erro ::."), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const QStringList& rotulos = RotulosChaveBoleto();
    const qsizetype partes = std::min(Novas.size(), rotulos.size());
    for (qsizetype i = 0; i < partes; ++i)
        if (Antigas.at(i) != Novas.at(i))
            InsereDivergenciaHomologacao(rotulos.at(i), Antigas.at(i), Novas.at(i));
}

void ComparaChaveBoleto(const QString& ChavePlana)
{
    const THomologacaoBoleto& h = u_validacaohomologacaoboleto::atual;
    const QString guardada = h.Chave_boleto.isEmpty()
                                 ? QString()
                                 : CriptografaTexto(QStringLiteral("D"), h.Chave_boleto, QString());
    const QStringList antigas = QuebraTexto(guardada, QStringLiteral("|"));
    const QStringList novas = QuebraTexto(ChavePlana, QStringLiteral("|"));
    if (h.Versao_chave_boleto == u"1")
        RegistraDivergencias(antigas, novas);
}

void GravaChaveBoleto(const QString& ChaveCifrada)
{
    const THomologacaoBoleto& h = u_validacaohomologacaoboleto::atual;
    // The server's date and time and the database user, taken once.
    db::Query servidor(&BancoDadosRotinas());
    servidor.SQL.Add(QStringLiteral("SELECT SYSDATE AGORA, USER USUARIO FROM DUAL"));
    servidor.Open();
    const double agora = servidor.FieldByName(QStringLiteral("AGORA")).AsDateTime();
    const QString usuario = servidor.FieldByName(QStringLiteral("USUARIO")).AsString();
    bool numero = false;
    const int versao = h.Versao_chave_boleto.toInt(&numero);

    db::Query q(&BancoDadosRotinas());
    q.SQL.Add(QStringLiteral("UPDATE KORDA_FIN.HOMOLOGACAO_BOLETO SET chave_boleto = :chave_boleto,"));
    q.SQL.Add(
        QStringLiteral("       data_chave_boleto = :data_chave_boleto, usuario_chave_boleto = :usuario,"));
    q.SQL.Add(QStringLiteral("       versao_chave_boleto = :versao_chave_boleto"));
    // A row created with an empty flag is in homologation from its first
    // stored fingerprint on.
    if (h.Homologado.isNull())
        q.SQL.Add(QStringLiteral("       , homologado = 0"));
    q.SQL.Add(QStringLiteral(" WHERE id_homologacao_boleto = :id_homologacao_boleto"));
    q.ParamByName(QStringLiteral("chave_boleto")).SetAsString(ChaveCifrada);
    q.ParamByName(QStringLiteral("data_chave_boleto")).SetAsDateTime(agora);
    q.ParamByName(QStringLiteral("usuario")).SetAsString(usuario);
    q.ParamByName(QStringLiteral("versao_chave_boleto")).SetAsInteger(numero ? versao : 1);
    q.ParamByName(QStringLiteral("id_homologacao_boleto")).SetAsFloat(h.Id_homologacao_boleto);
    q.ExecSQL();

    db::Query historico(&BancoDadosRotinas());
    historico.SQL.Add(
        QStringLiteral("INSERT INTO KORDA_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO,"));
    historico.SQL.Add(QStringLiteral("       SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, TIPO,"
                                     " SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA)"));
    historico.SQL.Add(
        QStringLiteral("VALUES (KORDA_FIN.SQ_HISTORICO_HOMOLOGACAO.NEXTVAL, :SEQUENCIAL_CONTA_CORRENTE,"));
    historico.SQL.Add(
        QStringLiteral("       :ID_ESPECIE_COBRANCA, 'B', :SEQUENCIAL_TITULO_RECEBER, :USUARIO, :DATA)"));
    historico.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .SetAsFloat(h.sequencial_conta_corrente);
    historico.ParamByName(QStringLiteral("ID_ESPECIE_COBRANCA")).SetAsFloat(h.Id_especie_cobranca);
    historico.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER"))
        .SetAsFloat(h.Sequencial_titulo_receber);
    historico.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
    historico.ParamByName(QStringLiteral("DATA")).SetAsDateTime(agora);
    historico.ExecSQL();
}

void ValidaHomologacaoBoleto(const db::Dataset& Boleto, const TEstadoBoleto& Estado)
{
    namespace u = u_validacaohomologacaoboleto;
    if (Boleto.IsEmpty()) {
        LimpaHomologacaoBoleto();
        return;
    }
    LimpaHomologacaoBoleto();
    const double conta = ContaHomologacaoBoleto(Boleto);
    const double especie = u::numero(Boleto, "ID_ESPECIE_COBRANCA");
    u::atual.sequencial_conta_corrente = conta;
    u::atual.Id_especie_cobranca = especie;
    ApagaDivergenciasHomologacao();

    u::atual = CarregaHomologacaoBoleto(conta, especie);
    if (u::atual.Id_homologacao_boleto == 0) {
        LimpaHomologacaoBoleto();
        return;
    }
    u::atual.Sequencial_titulo_receber = u::numero(Boleto, "SEQUENCIAL_TITULO_RECEBER");
    if (u::atual.Versao_chave_boleto.isEmpty() || u::atual.Versao_chave_boleto == u"0")
        u::atual.Versao_chave_boleto = QStringLiteral("1");

    QString plana, cifrada;
    if (u::atual.Versao_chave_boleto == u"1")
        plana =
            MontaChaveBoleto(Boleto, *Estado.Q_ParametrosFinanceiro, *Estado.Q_Parametros,
                             Estado.V_ObservacaoBoleto, Estado.V_PostoAgencia, Estado.V_DadosAgenciaBoleto);
    if (!plana.isEmpty())
        cifrada = CriptografaTexto(QStringLiteral("E"), plana, QString());

    if (!u::emHomologacao(u::atual)) {
        ComparaChaveBoleto(plana);
    } else {
        GravaChaveBoleto(cifrada);
        ui::MessageBox(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"),
                       QStringLiteral(".:: Advertência ::."), ui::MB_OK | ui::MB_ICONWARNING);
    }
    LimpaHomologacaoBoleto();
}
