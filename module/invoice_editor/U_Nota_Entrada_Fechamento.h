#pragma once

#include "platform/edoc/Component.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Query;
} // namespace db

class TF_Nota_Entrada_Detalhe_Novo;

// Closing and reopening an invoice: the handler of the editor's button
// b_conferir_nota ("&Fechar Nota" / "&Reabrir Nota") and of the menu entry
// FecharNota1. The closing checks the document at the fiscal authority,
// confirms the operation as recipient, checks the divergence console, the
// weight loss of a return, inventories and returns, and lets the divergence
// check validate the invoice and set its situation; the reopening checks
// that no inventory, tax period or payable approval forbids it, undoes the
// closing's side effects and sets the invoice back to "A". Both store the
// invoice and re-arrange the screen. The import of a supplier's XML calls
// the handler with NotaGeradaPorXML set: no dialogs, refusals recorded in
// encontrouDivergencia (or raised, where the closing must not go on).
//
// Every refusal comes before the first database write: a refused closing
// leaves no batch ended, no manifest row and no occurrence link behind. When
// the divergence check or the store fails after the writes, the batch and
// reception dates are put back and a link made here is undone.
class TNota_Entrada_Fechamento : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Fechamento(TF_Nota_Entrada_Detalhe_Novo& Editor);

    void b_conferir_notaClick(QObject* Sender);

    // True (after its message) when a finished inventory forbids the action
    // ("Fechar" or "Reabrir"); any other action gives false.
    bool VerificaInventarioFinalizado(const QString& acao);
    // True (after its message) when a closed ICMS/IPI or PIS/COFINS period
    // forbids reopening the invoice.
    bool VerificaApuracaoFechada(double sequencial);
    // "A" "AUTORIZADA", "C" "CANCELADA", any other letter "DENEGADA".
    static QString DescricaoSituacaoSefaz(const QString& letra);
    // The state whose fiscal-authority code is `codigo`; empty when none.
    QString UFOrgaoSefaz(int codigo);
    // The state's time-zone offset sent with recipient events ("-03:00" when
    // unset).
    QString RetornaFusoHorario(const QString& uf);

    // The document components (CriaComponenteNFe / CriaComponenteCTe of the
    // fiscal-document services): by default configured from edoc's settings.
    std::function<std::unique_ptr<edoc::DocumentComponent>(edoc::DocumentKind, int codigoEmpresa)>
        CriaComponente;

private:
    struct Lote {
        rtl::Variant id, data, usuario;
    };
    // What the closing or reopening wrote before its store, to be put back
    // when the divergence check or the store fails.
    struct Efeitos {
        std::vector<Lote> lotes;
        std::vector<Lote> recepcoes;
        std::optional<double> vinculoOrigem; // VINCULAR_OCORRENCIA was run with this origin
        bool obsApagadas = false;            // APAGAR_ITENS_OBS_TITULO was run
    };
    // A complement invoice's occurrence link, decided before anything is written.
    struct VinculoComplemento {
        bool desvincular = false;
        std::optional<double> origem;
    };
    // The recipient confirmation to send, decided before anything is written.
    struct Manifesto {
        bool enviar = false;
        QString chave;
    };

    // Checks (no writes).
    Manifesto VerificaSituacaoSefaz(); // may mark the downloaded document
                                       // "CANCELADA" and refuse
    std::optional<VinculoComplemento> VerificaConsoleDivergencia(double sequencial);
    void VerificaQuebraPeso(double sequencial);
    void VerificaCamposNota();
    bool VerificaNotaDevolucao(double sequencial); // true: the return is cancelled (IMPORTADA := 0)
    void VerificaAprovacaoTitulos(double sequencial);

    // Writes.
    void EnviaManifesto(const Manifesto& manifesto);
    void AplicaVinculo(const VinculoComplemento& vinculo, double sequencial, Efeitos& efeitos);
    void FinalizaLotes(double sequencial, bool finalizar, Efeitos& efeitos);
    void ReabreRecepcoes(Efeitos& efeitos);
    void DesfazEfeitos(const Efeitos& efeitos, double sequencial);
    void Grava(Efeitos& efeitos, double sequencial, const std::vector<rtl::Variant>& anteriores);
    void AtualizaTela();

    // A refusal: the message, then a silent abort; in import mode the ones
    // marked raise the text instead.
    [[noreturn]] void Recusa(const QString& mensagem, int tipo, bool excecaoNaImportacao = false);
    void MarcaDivergencia();
    // A message of a check that returns true: in import mode only recorded.
    void Mostra(const QString& mensagem, int tipo);
    double Sequencial() const;

    db::Database& Banco() const;
    db::Query& Nota() const;
    QString Texto(const char* campo) const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
};
