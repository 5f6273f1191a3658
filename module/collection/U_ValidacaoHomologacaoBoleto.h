#pragma once

#include "platform/rtl/Variant.h"

#include <QString>
#include <QStringList>

struct TEstadoBoleto;

namespace db {
class Dataset;
}

// The homologation fingerprint of the boleto parameters of an account and
// collection kind. While the account is in homologation every check stores
// the current fingerprint (enciphered) with a history row; once it is
// homologated a check compares the current parameters with the stored
// fingerprint and records each difference in
// KORDA_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO, so that the caller refuses the
// boleto and prints the divergences. A check touches only the divergences of
// its own account and kind, so the checks of other accounts keep theirs.

// The homologation row of the current check.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;
    rtl::Variant Homologado; // the flag as text
    QString Chave_boleto;
    QString Data_chave_boleto, Usuario_chave_boleto, Versao_chave_boleto, Descricao_conta;
    double Sequencial_titulo_receber = 0, Id_especie_cobranca = 0, sequencial_conta_corrente = 0;
};

// The account a title's check is about: its correspondent account when it
// has one, else its default account.
double ContaHomologacaoBoleto(const db::Dataset& Boleto);

// Runs the check for the current row of the boleto source, with the run's
// parameter queries and the three texts the component's filling prepared
// (Estado). The caller learns the outcome from ExisteDivergenciaHomologacao.
void ValidaHomologacaoBoleto(const db::Dataset& Boleto, const TEstadoBoleto& Estado);

// Whether the last check of the account and kind recorded a divergence.
bool ExisteDivergenciaHomologacao(double SequencialContaCorrente, double IdEspecieCobranca);

// The plain fingerprint, version 1: 58 values joined with "|".
QString MontaChaveBoleto(const db::Dataset& Boleto, const db::Dataset& ParametrosFinanceiro,
                         const db::Dataset& Parametros, const QString& Observacao,
                         const QString& PostoAgencia, const QString& DadosAgencia);
// The homologation row of the kind and account; an empty record without one.
THomologacaoBoleto CarregaHomologacaoBoleto(double SequencialContaCorrente, double IdEspecieCobranca);
void LimpaHomologacaoBoleto();
// The current record's account and kind lose their divergences.
void ApagaDivergenciasHomologacao();
void ComparaChaveBoleto(const QString& ChavePlana);
void GravaChaveBoleto(const QString& ChaveCifrada);
void RegistraDivergencias(const QStringList& Antigas, const QStringList& Novas);
void InsereDivergenciaHomologacao(const QString& Campo, const QString& ValorAntigo, const QString& ValorNovo);

// The unit's current record (cleared at the start and end of every check).
THomologacaoBoleto& HomologacaoBoletoAtual();

// The labels of the 58 parts, in order.
const QStringList& RotulosChaveBoleto();
