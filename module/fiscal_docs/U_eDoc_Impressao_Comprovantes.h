#pragma once

#include "module/framework/C_Print_Form.h"

class QCheckBox;

// "Impressão Comprovantes": which receipts of the selected documents the
// manager prints (or previews, vVisualiza) when the dialog closes with OK.
class TF_eDoc_Impressao_Comprovantes : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_eDoc_Impressao_Comprovantes(QWidget* AOwner = nullptr);

    QCheckBox* cbxComprovanteEntrega = nullptr;
    QCheckBox* cbxRelacaoCanhotos = nullptr;
    bool vVisualiza = false;

    void FormShow(QObject* Sender);
    void B_ImprimeClick(QObject* Sender) override;
    void B_VisualizaClick(QObject* Sender) override;

private:
    void Confirma(bool visualiza);
};
