#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"

#include "module/collection/U_gbTitulo.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Estado.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/VarToStr.h"

#include <exception>
#include <functional>
#include <stdexcept>

namespace U_EdocImpressaoBoleto_Instrucoes {

const db::Field& campo(const db::Dataset& d, const char16_t* nome)
{
    return d.FieldByName(QString::fromUtf16(nome));
}

QString formato(const char16_t* mascara, const db::Dataset& d, const char16_t* nome)
{
    return rtl::FormatFloat(QStringView(mascara), campo(d, nome).AsFloat());
}

// The first value of a one-column statement about the title, as text;
// empty when there is no row or the value is null.
QString primeiroValor(const QString& sql, const rtl::Variant& titulo)
{
    db::Query q(&BancoDadosRotinas());
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetValue(titulo);
    q.Open();
    return q.Eof() ? QString() : rtl::VarToStr(q.Fields(0).Value());
}

// A column of the first row of a table the title is related to through
// KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER by the table's key.
QString relacionado(const db::Dataset& f, const char* tabela, const char* coluna, const char* chave)
{
    const QString t = QString::fromLatin1(tabela), c = QString::fromLatin1(coluna),
                  k = QString::fromLatin1(chave);
    return primeiroValor(
        QStringLiteral("SELECT /*PRG# 9070*/ X.") + c +
            QStringLiteral("\n  FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER R, ") + t +
            QStringLiteral(" X\n WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
                           "   AND X.") +
            k + QStringLiteral(" = R.") + k,
        campo(f, u"SEQUENCIAL_TITULO_RECEBER").Value());
}

QString colunaTitulo(const db::Dataset& f, const char* coluna)
{
    return primeiroValor(QStringLiteral("SELECT /*PRG# 9070*/ ") + QString::fromLatin1(coluna) +
                             QStringLiteral(" FROM KORDA_FIN.TITULO_RECEBER"
                                            " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                         campo(f, u"SEQUENCIAL_TITULO_RECEBER").Value());
}

QString data(const db::Dataset& f, const char16_t* nome)
{
    const db::Field& c = campo(f, nome);
    return c.IsNull() || c.AsString().isEmpty() ? QString()
                                                : rtl::FormatDateTime(u"dd/mm/yyyy", c.AsDateTime());
}

// DATA_PROTESTO is text ("DD/MM/YYYY"): read back as a date; one that is
// not raises and leaves the placeholder.
QString dataTexto(const db::Dataset& f, const char16_t* nome)
{
    const QString t = campo(f, nome).AsString();
    return t.isEmpty() ? QString() : rtl::FormatDateTime(u"dd/mm/yyyy", rtl::StrToDate(t));
}

// Replaces the placeholder with what `valor` gives, only when present; a
// failure leaves the text as it was.
void substitui(QString& texto, const char16_t* marcador, const std::function<QString()>& valor)
{
    const QString m = QString::fromUtf16(marcador);
    if (!texto.contains(m))
        return;
    try {
        texto.replace(m, valor());
    } catch (const std::exception&) {
        // The text keeps the placeholder; the boleto goes on.
    }
}

const char16_t* const kLinhaPadrao = u"  ";

db::Dataset& consultaCedente(const TEstadoBoleto& estado)
{
    if (!estado.Q_DadosCedente)
        throw std::logic_error("boleto: consulta ausente Q_DadosCedente");
    return *estado.Q_DadosCedente;
}

} // namespace U_EdocImpressaoBoleto_Instrucoes

QString SQLObservacaoBanco()
{
    return QStringLiteral(
        "SELECT /*PRG# 9070*/\n"
        "       DECODE(NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0), 1, CC.OBSERVACAO_BOLETO, B.OBSERVACAO_BOLETO)"
        " OBSERVACAO_BOLETO,\n"
        "       DECODE(NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0), 1, NVL(CC.GERAR_OBS_PADRAO_VARIAVEIS, 0), 0)"
        " GERAR_OBS_PADRAO_VARIAVEIS\n"
        "  FROM KORDA_FIN.BANCO B\n"
        "  LEFT JOIN KORDA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
        ":SEQUENCIAL_CONTA_CORRENTE\n"
        " WHERE B.CODIGO_BANCO = :BANCO");
}

QString SubstituiVariaveisTitulo(const QString& Texto, const db::Dataset& F, bool frases, int OpcaoValor,
                                 int& ObservacaoValorAbatimento, int& ObservacaoDiasProtesto)
{
    using U_EdocImpressaoBoleto_Instrucoes::campo;
    using U_EdocImpressaoBoleto_Instrucoes::formato;
    using U_EdocImpressaoBoleto_Instrucoes::substitui;
    QString t = Texto;
    substitui(t, u"<numero nota>", [&] {
        return U_EdocImpressaoBoleto_Instrucoes::relacionado(F, "KORDA_MAT.NOTA_SAIDA", "NOTA_SAIDA",
                                                             "SEQUENCIAL_NOTA_SAIDA");
    });
    substitui(t, u"<numero pedido>", [&] {
        return U_EdocImpressaoBoleto_Instrucoes::relacionado(F, "KORDA_VEN.PEDIDO", "NUMERO_PEDIDO",
                                                             "SEQUENCIAL_PEDIDO");
    });
    substitui(t, u"<codigo cliente>",
              [&] { return U_EdocImpressaoBoleto_Instrucoes::colunaTitulo(F, "CODIGO_CLIENTE"); });
    substitui(t, u"<codigo agente>",
              [&] { return U_EdocImpressaoBoleto_Instrucoes::colunaTitulo(F, "CODIGO_REPRESENTANTE"); });
    ObservacaoValorAbatimento = t.contains(u"<valor abatimento>") ? 1 : 0;
    substitui(t, u"<valor abatimento>", [&]() -> QString {
        const double v = campo(F, u"DESCONTO_ABATIMENTO").AsFloat();
        if (!frases)
            return rtl::FormatFloat(u",0.00", v);
        if (v > 0 && OpcaoValor == 0)
            return QStringLiteral(" Conceder Abatimento de R$") + rtl::FormatFloat(u",0.00", v) +
                   QStringLiteral(" sobre o Valor do Título");
        return QString();
    });
    substitui(t, u"<valor_multa>", [&] { return formato(u"####0.00", F, u"VALOR_MULTA"); });
    ObservacaoDiasProtesto = t.contains(u"<dias protesto>") ? 1 : 0;
    substitui(t, u"<dias protesto>", [&]() -> QString {
        const double dias = campo(F, u"DIAS_PROTESTO").AsFloat();
        if (!frases)
            return rtl::FloatToStr(dias);
        if (dias > 0)
            return QStringLiteral("Sujeito a Protesto após ") + rtl::FloatToStr(dias) +
                   QStringLiteral(" dias do Vencimento");
        return QString();
    });
    return t;
}

QString SubstituiVariaveisObservacao(const QString& Texto, const db::Dataset& F, int GerarObsPadraoVariaveis,
                                     int OpcaoValor, int& ObservacaoValorAbatimento,
                                     int& ObservacaoDiasProtesto)
{
    using U_EdocImpressaoBoleto_Instrucoes::formato;
    using U_EdocImpressaoBoleto_Instrucoes::substitui;
    QString t = SubstituiVariaveisTitulo(Texto, F, GerarObsPadraoVariaveis == 1, OpcaoValor,
                                         ObservacaoValorAbatimento, ObservacaoDiasProtesto);
    substitui(t, u"<valor multa>", [&] { return formato(u"####0.00", F, u"VALOR_MULTA"); });
    substitui(t, u"<multa>", [&] { return formato(u"####0.00", F, u"MULTA"); });
    substitui(t, u"<percentual multa>", [&] { return formato(u"####0.00", F, u"MULTA"); });
    substitui(t, u"<valor mora diaria>", [&] { return formato(u"####0.00", F, u"MORA_DIARIA"); });
    substitui(t, u"<percentual mora diaria>",
              [&] { return formato(u"####0.00", F, u"PERCENTUAL_MORA_DIARIA"); });
    substitui(t, u"<valor desconto>", [&] { return formato(u"####0.00", F, u"VALOR_DESCONTO"); });
    substitui(t, u"<percentual desconto>", [&] { return formato(u"####0.00", F, u"DESCONTO"); });
    substitui(t, u"<data desconto>",
              [&] { return U_EdocImpressaoBoleto_Instrucoes::data(F, u"DATA_DESCONTO"); });
    substitui(t, u"<data protesto>",
              [&] { return U_EdocImpressaoBoleto_Instrucoes::dataTexto(F, u"DATA_PROTESTO"); });
    return t;
}

void MontaInstrucoes(TgbTitulo& gbBoleto, const db::Dataset& F, TEstadoBoleto& Estado)
{
    using U_EdocImpressaoBoleto_Instrucoes::campo;
    const QString brancos = QString::fromUtf16(U_EdocImpressaoBoleto_Instrucoes::kLinhaPadrao);
    QStringList& linhas = gbBoleto.Instrucoes;
    const long long banco = static_cast<long long>(Estado.Codigo_Banco);
    const QString correspondente = gbBoleto.Cedente.ContaBancaria.BancoCorrespondente;
    const bool opcaoValor2 = Estado.OpcaoValor == 2;
    linhas.clear();
    Estado.ObservacaoValorAbatimento = 0;
    Estado.ObservacaoDiasProtesto = 0;
    Estado.ObservacaoSubstituida.clear();
    Estado.PossuiObservacao = false;

    // 1. Observation text of the account or the bank.
    {
        db::Query q(&BancoDadosRotinas());
        q.SQL.SetText(SQLObservacaoBanco());
        q.ParamByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
            .SetValue(campo(F, u"SEQ_CONTA_CORRENTE_DEFAULT").Value());
        q.ParamByName(QStringLiteral("BANCO"))
            .SetValue(campo(F, u"BANCO_CORRESPONDENTE").IsNull() ? campo(F, u"CODIGO_BANCO").Value()
                                                                 : campo(F, u"BANCO_CORRESPONDENTE").Value());
        q.Open();
        const bool comTexto = !q.Eof() && !q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).IsNull();
        if (comTexto) {
            if (correspondente != u"320")
                linhas << brancos;
            const int gerar = int(q.FieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).AsInteger());
            gbBoleto.GeraObsevacaoPadraoVariaveis = gerar;
            Estado.ObservacaoSubstituida = SubstituiVariaveisObservacao(
                q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString(), F, gerar, Estado.OpcaoValor,
                Estado.ObservacaoValorAbatimento, Estado.ObservacaoDiasProtesto);
            linhas << Estado.ObservacaoSubstituida;
            Estado.PossuiObservacao = true;
        }
        Estado.V_ObservacaoBoleto =
            q.Eof() ? QString() : q.FieldByName(QStringLiteral("OBSERVACAO_BOLETO")).AsString();
        q.Close();
    }

    // Document kind: the portfolio's, then the invoice of two methods.
    const QString especie = campo(F, u"ESPECIE_BOLETO").AsString().trimmed();
    if (especie == u"DM")
        gbBoleto.EspecieDocumento = edDuplicataMercantil;
    else if (especie == u"DMI")
        gbBoleto.EspecieDocumento = edDuplicataMercantialIndicacao;
    const QString& metodo = Estado.Metodo_Faturamento;
    if (metodo == u"METODO_E" && !Estado.PossuiObservacao && (banco == 453 || correspondente != u"320"))
        gbBoleto.EspecieDocumento = edFatura;
    if (metodo == u"METODO_H" && banco == 107)
        gbBoleto.EspecieDocumento = edFatura;

    // 2. Fixed lines of the invoicing method.
    const double valor = campo(F, u"VALOR").AsFloat();
    const QString multa = rtl::FloatToStr(campo(F, u"MULTA").AsFloat());
    if (metodo == u"METODO_B" && campo(F, u"EMPRESA_LOCAL").AsInteger() == 1) {
        linhas << brancos;
        linhas << (valor > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                               : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
        linhas << brancos;
        linhas << QStringLiteral("C.N.P.J./CEDENTE - ") +
                      U_EdocImpressaoBoleto_Instrucoes::consultaCedente(Estado)
                          .FieldByName(QStringLiteral("CGC"))
                          .AsString();
        linhas << brancos;
        if (!Estado.PossuiObservacao)
            linhas << brancos << brancos;
        linhas << QStringLiteral("(") + campo(F, u"CODIGO_CLIENTE_REPRESENTANTE").AsString() +
                      QStringLiteral(") (NF: ") + rtl::FloatToStr(campo(F, u"NOTA_SAIDA").AsFloat()) +
                      QStringLiteral(")");
    } else if (metodo == u"METODO_E" && !Estado.PossuiObservacao) {
        if (banco == 453) {
            if (!opcaoValor2)
                linhas << QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
            linhas << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (correspondente != u"320" && banco != 1) {
            if (!opcaoValor2)
                linhas << QStringLiteral("Apos o vencimento cobrar ") + multa + QStringLiteral("%");
            linhas << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            linhas << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
        }
    } else if (metodo == u"METODO_H" && banco == 107) {
        // The fine is a percentage of the value.
        if (!opcaoValor2)
            linhas << QStringLiteral("Após o vencimento cobrar R$") +
                          rtl::FormatFloat(u",0.00", valor * campo(F, u"MULTA").AsFloat() / 100) +
                          QStringLiteral(" diários, referentes a mora.");
        linhas << QStringLiteral(
            "Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }

    // 3. Updated value.
    if (opcaoValor2) {
        linhas << QStringLiteral(
            "ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
        linhas << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    }
}

QStringList LinhasInstrucaoBoleto(const QString& ObservacaoSubstituida, const QStringList& Instrucoes)
{
    constexpr int kLinhas = 8;
    constexpr int kLargura = 70;
    QStringList linhas;
    if (!ObservacaoSubstituida.trimmed().isEmpty()) {
        QString resto = ObservacaoSubstituida;
        resto.remove(u'\r');
        resto.remove(u'\n');
        // Sentence by sentence; what follows the last "." (or a text without
        // one) is a line too, so that no clause is lost.
        for (int i = 0; i < kLinhas; ++i) {
            const qsizetype ponto = resto.indexOf(u'.');
            const qsizetype tamanho = ponto < 0 ? resto.size() : ponto + 1;
            linhas << resto.left(tamanho).trimmed().left(kLargura);
            resto.remove(0, tamanho);
        }
        return linhas;
    }
    for (int i = 0; i < kLinhas; ++i)
        linhas << (i < Instrucoes.size() ? Instrucoes.at(i).left(kLargura) : QString());
    return linhas;
}
