#include "platform/ports/parallel.h"

#include "platform/machine/machine.h"

namespace win::ports {

namespace {

constexpr BYTE nibbleModeRequest = 0x00;
constexpr BYTE deviceIdRequest = 0x04;
constexpr int terminationPatience = 64;
// A write that fails on purpose: the printer shows an error for this many looks at the status lines after it.
constexpr int failedWriteLooks = 64;

bool injectedWriteFails()
{
    auto* pc = win::machine::runningMachine();
    return pc && pc->faults().nextPortWriteFails();
}

// Of a run of bytes for the printer, how many it takes before a write that is to fail on purpose; those are counted.
std::size_t bytesBeforeInjectedFailure(std::size_t wanted)
{
    auto* pc = win::machine::runningMachine();
    return pc ? std::size_t(pc->faults().passPortWrites(long(wanted))) : wanted;
}

bool rose(BYTE old, BYTE now, BYTE bit)
{
    return !(old & bit) && (now & bit);
}

bool fell(BYTE old, BYTE now, BYTE bit)
{
    return (old & bit) && !(now & bit);
}

} // namespace

BYTE ParallelPort::read(PortRegister reg)
{
    switch (reg) {
    case PortRegister::Data:
        return data_;
    case PortRegister::Status:
        return status();
    case PortRegister::Control:
        return control_;
    }
    return 0xFF;
}

void ParallelPort::write(PortRegister reg, BYTE value)
{
    switch (reg) {
    case PortRegister::Data:
        data_ = value;
        break;
    case PortRegister::Status:
        break; // read only
    case PortRegister::Control: {
        const BYTE old = control_;
        control_ = value;
        controlChanged(old, value);
        break;
    }
    }
}

ParallelPort::StrobedWrite ParallelPort::writeStrobed(std::span<const BYTE> bytes, int pollsPerByte)
{
    const auto refuses = [](BYTE s) { return !(s & StatusNotFault) || !(s & StatusSelect) || (s & StatusPaperOut); };
    status(); // the host looks once before the first byte
    std::size_t written = 0;
    while (written < bytes.size()) {
        if (takesEveryByte()) {
            const std::span<const BYTE> rest = bytes.subspan(written);
            if (const std::size_t run = bytesBeforeInjectedFailure(rest.size()); run > 0) {
                data_ = rest[run - 1];
                control_ = ControlIdle;
                printer_->receive(rest.first(run));
                written += run;
                continue;
            }
        }
        bool sent = false;
        for (int poll = 0; poll < pollsPerByte && !sent; ++poll) {
            const BYTE s = status();
            if (refuses(s))
                return {written, s};
            if (s & StatusNotBusy) {
                write(PortRegister::Data, bytes[written]);
                write(PortRegister::Control, ControlIdle | ControlStrobe);
                write(PortRegister::Control, ControlIdle);
                sent = true;
            }
        }
        if (!sent)
            break;
        ++written;
    }
    return {written, status()};
}

// In compatibility mode with the strobe released, a ready printer shows the same status at every look and takes each
// byte at the first one, and what it is handed leaves it ready: a run of bytes can go to it as one.
bool ParallelPort::takesEveryByte() const
{
    return phase_ == Phase::Compatibility && !(control_ & ControlStrobe) && printer_ &&
           printer_->readiness() == printer::Readiness::Ready;
}

BYTE ParallelPort::compatibilityStatus()
{
    if (!printer_)
        return StatusUnusedLines; // nothing drives the lines
    if (failedWriteLooks_ > 0) {
        --failedWriteLooks_;
        return StatusSelect | StatusNotAck | StatusNotBusy | StatusUnusedLines;
    }
    switch (printer_->look()) {
    case printer::Readiness::Ready:
        return StatusNotFault | StatusSelect | StatusNotAck | StatusNotBusy | StatusUnusedLines;
    case printer::Readiness::Busy:
        return StatusNotFault | StatusSelect | StatusNotAck | StatusUnusedLines;
    case printer::Readiness::OffLine:
        return StatusNotAck | StatusUnusedLines;
    case printer::Readiness::PaperOut:
        return StatusPaperOut | StatusSelect | StatusNotAck | StatusUnusedLines;
    }
    return StatusUnusedLines;
}

// A nibble on the status lines, in the order IEEE 1284 gives them; nAck is low while it is shown.
BYTE ParallelPort::nibbleStatus(int nibble) const
{
    BYTE status = StatusUnusedLines;
    if (nibble & 1)
        status |= StatusNotFault;
    if (nibble & 2)
        status |= StatusSelect;
    if (nibble & 4)
        status |= StatusPaperOut;
    if (!(nibble & 8))
        status |= StatusNotBusy;
    return status;
}

BYTE ParallelPort::idleReverseStatus() const
{
    // XFlag low: nibble mode taken. nDataAvail and AckDataReq low when a byte is waiting.
    BYTE status = StatusNotAck | StatusUnusedLines;
    if (!reverseDataWaiting())
        status |= StatusNotFault | StatusPaperOut;
    return status;
}

BYTE ParallelPort::status()
{
    switch (phase_) {
    case Phase::Compatibility:
        return compatibilityStatus();
    case Phase::Negotiating:
    case Phase::ByteStrobed:
        return StatusNotFault | StatusSelect | StatusPaperOut | StatusUnusedLines;
    case Phase::Refused:
        return StatusNotFault | StatusNotAck | StatusUnusedLines;
    case Phase::ReverseIdle:
        return idleReverseStatus();
    case Phase::FirstNibble:
        return nibbleStatus(byteToSend_ & 0x0F);
    case Phase::FirstNibbleDone:
        return nibbleStatus(byteToSend_ & 0x0F) | StatusNotAck;
    case Phase::SecondNibble:
        return nibbleStatus(byteToSend_ >> 4);
    case Phase::Terminating:
        if (++terminationLooks_ > terminationPatience)
            phase_ = Phase::Compatibility;
        return StatusNotFault | StatusUnusedLines;
    case Phase::TerminateAck:
        return StatusNotFault | StatusNotAck | StatusUnusedLines;
    }
    return StatusUnusedLines;
}

bool ParallelPort::reverseDataWaiting() const
{
    if (byteToSend_ >= 0)
        return true;
    if (sendingDeviceId_)
        return deviceIdSent_ < deviceId_.size();
    return printer_ && printer_->hasReverseData();
}

void ParallelPort::takeByteToSend()
{
    if (sendingDeviceId_)
        byteToSend_ = deviceId_[deviceIdSent_++];
    else
        byteToSend_ = *printer_->takeReverseByte();
}

void ParallelPort::startNibbleMode(BYTE extensibility)
{
    byteToSend_ = -1;
    sendingDeviceId_ = extensibility == deviceIdRequest;
    if (extensibility != nibbleModeRequest && extensibility != deviceIdRequest) {
        phase_ = Phase::Refused;
        return;
    }
    if (sendingDeviceId_) {
        deviceId_ = printer_->deviceId();
        deviceIdSent_ = 0;
    }
    phase_ = Phase::ReverseIdle;
}

void ParallelPort::controlChanged(BYTE old, BYTE now)
{
    if (fell(old, now, ControlNotInit)) {
        phase_ = Phase::Compatibility;
        if (printer_)
            printer_->initialise();
        return;
    }
    const bool hostEndsReverseMode = rose(old, now, ControlSelectIn);
    switch (phase_) {
    case Phase::Compatibility:
        if (rose(old, now, ControlStrobe) && printer_ && printer_->readiness() == printer::Readiness::Ready) {
            // The byte is in, as the host could not tell otherwise without the acknowledge pulse it does not
            // wait for; the failure shows as the printer's error.
            printer_->receive(data_);
            if (injectedWriteFails())
                failedWriteLooks_ = failedWriteLooks;
        }
        // Event 1: nSelectIn high and nAutoFd low ask for a negotiation.
        if ((now & ControlAutoFeed) && !(now & (ControlSelectIn | ControlStrobe)) && printer_ && printer_->negotiates)
            phase_ = Phase::Negotiating;
        return;
    case Phase::Negotiating:
        if (now & ControlSelectIn)
            phase_ = Phase::Compatibility;
        else if (rose(old, now, ControlStrobe))
            phase_ = Phase::ByteStrobed;
        return;
    case Phase::ByteStrobed:
        if (!(now & (ControlStrobe | ControlAutoFeed)))
            startNibbleMode(data_);
        return;
    case Phase::Refused:
    case Phase::ReverseIdle:
    case Phase::FirstNibble:
    case Phase::FirstNibbleDone:
    case Phase::SecondNibble:
        if (hostEndsReverseMode) {
            phase_ = Phase::Terminating;
            terminationLooks_ = 0;
            return;
        }
        break;
    case Phase::Terminating:
        if (rose(old, now, ControlAutoFeed))
            phase_ = Phase::TerminateAck;
        return;
    case Phase::TerminateAck:
        if (fell(old, now, ControlAutoFeed))
            phase_ = Phase::Compatibility;
        return;
    }

    // Nibble mode: nAutoFd low is HostBusy low, the host ready for a nibble; high again, the nibble taken.
    const bool hostReady = rose(old, now, ControlAutoFeed);
    const bool hostTook = fell(old, now, ControlAutoFeed);
    switch (phase_) {
    case Phase::ReverseIdle:
        if (hostReady && reverseDataWaiting()) {
            if (byteToSend_ < 0)
                takeByteToSend();
            phase_ = Phase::FirstNibble;
        }
        break;
    case Phase::FirstNibble:
        if (hostTook)
            phase_ = Phase::FirstNibbleDone;
        break;
    case Phase::FirstNibbleDone:
        if (hostReady)
            phase_ = Phase::SecondNibble;
        break;
    case Phase::SecondNibble:
        if (hostTook) {
            byteToSend_ = -1;
            phase_ = Phase::ReverseIdle;
        }
        break;
    default:
        break;
    }
}

} // namespace win::ports
