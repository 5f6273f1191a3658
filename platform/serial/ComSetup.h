#pragma once

#include "platform/serial/ComPort.h"
#include "platform/ui/Form.h"

class QComboBox;

namespace serial {

// The set-up dialog of a serial port: port, speed, data bits, stop bits,
// parity and flow control, starting from the port's settings.
class TF_ComSetup : public ui::Form {
    Q_OBJECT
public:
    explicit TF_ComSetup(const TComPortSettings& Inicial, QWidget* parent = nullptr);

    TComPortSettings Escolhas() const;

    QComboBox* cbPorta = nullptr;
    QComboBox* cbVelocidade = nullptr;
    QComboBox* cbBitsDados = nullptr;
    QComboBox* cbBitsParada = nullptr;
    QComboBox* cbParidade = nullptr;
    QComboBox* cbFluxo = nullptr;
};

} // namespace serial
