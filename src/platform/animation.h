#pragma once
// The animation control: plays a short uncompressed AVI clip frame by frame,
// centred in the control. A clip that is missing or cannot be read shows
// nothing, and Play then does nothing.
#include <QImage>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace platform {

struct AviClip {
    QList<QImage> frames;
    int frameMs = 100; // time each frame stays up
};

// Reads an uncompressed AVI clip: one video stream of 8-bit (palette),
// 24-bit or 32-bit RGB frames, stored bottom-up or top-down. Anything else
// (compressed, cut short, not an AVI) gives nothing; it never reads past
// the file and never holds more frames than the file can carry.
std::optional<AviClip> readAviClip(const QString &path);

class Animation : public QWidget {
    Q_OBJECT // tests find the control by its type
public:
    explicit Animation(QWidget *parent = nullptr);

    // Loads a clip; false, showing nothing, when it cannot be read.
    bool Open(const QString &path);
    // Forgets the clip.
    void Close();
    // Starts from the first frame; `repeat` -1 loops until Stop.
    void Play(int repeat = -1);
    // Stops on the frame shown.
    void Stop();

    // When on, Open starts playing at once.
    bool AutoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on) { m_autoPlay = on; }

    bool isPlaying() const { return m_timer.isActive(); }
    int frameCount() const { return int(m_clip.frames.size()); }
    int currentFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();

    AviClip m_clip;
    QTimer m_timer;
    int m_frame = 0;
    int m_loopsLeft = -1;
    bool m_autoPlay = false;
};

} // namespace platform
