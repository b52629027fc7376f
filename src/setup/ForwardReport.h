#pragma once
#include <QString>
#include <cstdio>

// What the work that brings a database forward says while it runs: the step it
// is at (Korean, for a progress window), what the user must be told, and the one
// question it asks. Called on the thread that runs the work; an implementation
// that shows windows hands the calls to its own thread.
class ForwardReport {
public:
    enum class Tone { Info, Error };
    virtual ~ForwardReport() = default;
    // A step begins (done 0) or moves on (done up to 1; below 0 when not known).
    virtual void step(const QString& name, double done) = 0;
    virtual void tell(const QString& text, Tone tone) = 0;
    // Yes or no; true for yes. Yes goes on at a risk, so No is the answer at hand.
    virtual bool ask(const QString& question) = 0;
    // True: the work after the admission runs on a thread of its own, on
    // connections made like the caller's, while the caller's thread keeps its
    // event loop going (a window showing the steps); false: on the caller's thread.
    virtual bool behind() const { return false; }
    // On the caller's thread, as that work begins behind and once it has ended.
    virtual void behindBegins() {}
    virtual void behindEnds() {}
    // A long step done on the caller's thread itself (a restore's unpacking
    // and its safety archive), told often as it goes: a window is painted
    // from here, as no event loop runs meanwhile.
    virtual void working(const QString& name, double done) { step(name, done); }
};

// Says nothing and answers no: tools and benches that only want the work done.
class SilentReport : public ForwardReport {
public:
    void step(const QString&, double) override {}
    void tell(const QString&, Tone) override {}
    bool ask(const QString&) override { return false; }
};

// Prints what is said, and each step when `steps`, to the error output (tools,
// benches); a question gets no.
class PrintedReport : public SilentReport {
public:
    explicit PrintedReport(bool steps = false) : m_steps(steps) {}
    void step(const QString& name, double) override
    {
        if (m_steps)
            std::fprintf(stderr, "%s\n", qPrintable(name));
    }
    void tell(const QString& text, Tone) override
    {
        QString t = text;
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        std::fprintf(stderr, "%s\n", qPrintable(t));
    }

private:
    bool m_steps;
};
