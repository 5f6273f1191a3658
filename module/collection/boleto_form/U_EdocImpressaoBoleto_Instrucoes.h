#pragma once

#include <QString>
#include <QStringList>

class TgbTitulo;
struct TEstadoBoleto;

namespace db {
class Dataset;
}

// The SQL of Q_Observacao_Banco (parameters SEQUENCIAL_CONTA_CORRENTE, BANCO).
QString SQLObservacaoBanco();

// The placeholders of the title itself filled, in their fixed order:
// "<numero nota>", "<numero pedido>", "<codigo cliente>", "<codigo agente>",
// "<valor abatimento>", "<valor_multa>", "<dias protesto>". With Frases the
// abatement and the protest days are whole sentences (or nothing). A
// substitution that fails leaves the text as it was before it. Sets the two
// flags of the abatement and protest placeholders.
QString SubstituiVariaveisTitulo(const QString& Texto, const db::Dataset& Fonte, bool Frases, int OpcaoValor,
                                 int& ObservacaoValorAbatimento, int& ObservacaoDiasProtesto);

// The observation text with its placeholders filled from the boleto
// source's current row, in their fixed order. A substitution that fails
// leaves the text as it was before it. Sets the two flags of the abatement
// and protest placeholders.
QString SubstituiVariaveisObservacao(const QString& Texto, const db::Dataset& Fonte,
                                     int GerarObsPadraoVariaveis, int OpcaoValor,
                                     int& ObservacaoValorAbatimento, int& ObservacaoDiasProtesto);

// The instruction list of the component for the title (cleared first): the
// observation text, the fixed lines of the invoicing method, the lines of
// the updated value; sets the document kind on the way.
void MontaInstrucoes(TgbTitulo& gbBoleto, const db::Dataset& Fonte, TEstadoBoleto& Estado);

// The eight lines stored with the boleto (LINHA_INSTRUCAO_1 to 8), each at
// most 70 characters: the sentences of the substituted observation text, or
// the component's instruction entries when there is none.
QStringList LinhasInstrucaoBoleto(const QString& ObservacaoSubstituida, const QStringList& Instrucoes);
