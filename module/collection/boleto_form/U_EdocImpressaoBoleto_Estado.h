#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}

// What filling the boleto component for one title reads of the boleto form
// and what it keeps there (fields of TF_eDocImpressaoBoleto).
struct TEstadoBoleto {
    // Read
    QString Metodo_Faturamento;
    QString Calculo_Mora;
    int OpcaoValor = 0;
    double Codigo_Banco = 0;
    QString NumeroBoletoTitulo;
    // The run's parameter queries, open on the first title's company, and
    // the title's agency data, open (closed once read).
    db::Dataset* Q_Parametros = nullptr;
    db::Dataset* Q_ParametrosFinanceiro = nullptr;
    db::Dataset* Q_DadosCedente = nullptr;
    db::Dataset* Q_AgenciaBoleto = nullptr;

    // Kept
    QString V_PostoAgencia;
    QString V_DadosAgenciaBoleto;
    QString V_ObservacaoBoleto;    // the raw observation text
    QString ObservacaoSubstituida; // the observation text with its placeholders filled
    bool PossuiObservacao = false; // the title had an observation text
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
};
