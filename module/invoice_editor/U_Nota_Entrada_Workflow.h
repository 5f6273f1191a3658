#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QObject>
#include <QString>

class QLabel;
class TF_Nota_Entrada_Detalhe_Novo;

// Warnings written off by an approval workflow, and the hand-off of the
// console's divergences for analysis. The company's FORMA_BAIXAR_DIVERGENCIA
// chooses: 0 writes warnings off with a justification in the editor; any
// other value records an approval request ('P') that the approvers decide
// outside this module, and the editor locks itself while the first request
// is pending ('P') or endorsed ('V'), unlocks on 'R' or without one, and
// leaves everything as it is on 'A'.
class TNota_Entrada_Workflow : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Workflow(TF_Nota_Entrada_Detalhe_Novo& Editor);

    // Validates; with mandatory divergences (any situation) refuses, with
    // warnings asks for a justification and records a pending request.
    void verificaAdvertencia();
    // Validates and refuses while mandatory divergences exist.
    void verificaAdvertenciaObrigatoria();
    // Shows the write-off or the workflow panel and locks or unlocks the editor.
    void verificaWorkflow();
    // "Rea&brir Divergências da Nota" / "Reabrir Divergências".
    void b_reabrirClick();
    // "Enviar para Análise" / "Desfazer Envio".
    void b_EnviarAnaliseClick();
    // Rereads the invoice (closed and reopened) and returns to it.
    void AtualizaNotaCorrente();

    // The first request's situation as text ("Pendente", "Vistado",
    // "Aprovado", "Reprovado"); empty without a request.
    QString SituacaoWorkflow();

    db::Query qryWorkflow;
    db::DataSource DS_Workflow;
    QWidget* pnlWorkflow = nullptr;
    QLabel* lblWorkflowData = nullptr;
    QLabel* lblWorkflowUsuario = nullptr;
    QLabel* lblWorkflowSituacao = nullptr;
    QLabel* lblWorkflowJustificativa = nullptr;

private:
    void CriaPainel();
    void LigaBotoes();
    int FormaBaixar();
    int Divergencias(const char* Tipo);
    void ValidaNota();
    void Trava();
    void Destrava();
    void MostraWorkflow();
    void GravaPendente();
    double Sequencial() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
};
