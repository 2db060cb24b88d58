#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "QuorSDK.h"
#include "core/IfBase.h"
#include "export/ClipFrameState.h"
#include "export/ClipItem.h"

class D3DRender;
class DVRConnectManager;
class IfCommandFacade;
class IfOutputVideoClipThread;

// The clip export engine behind the output video clip dialog: exports the recording of some cameras of one
// recorder over one period into AVI files, one camera after another. It holds one unit of the recorder's
// playback count, registers its frame callback with the recorder's playback service, lets its writer
// thread open and start each camera's stream, turns the packages into AVI files (the frame pipeline, on the
// SDK's callback thread) and reports progress and failures with signals. GUI thread, except the pipeline.
// Locks: exportMutex (counters against the failure slots and the cancel) before clipMutex (the file, the
// per-file state and the camera list the pipeline reads).
class IfOutputVideoClipDialog : public QObject, public IfBase {
    Q_OBJECT

public:
    using TimeRanges = QVector<QVector<QDateTime>>;
    // Makes the engine's writer thread on the manager and the engine's command gate; tests hand their own.
    using WriterFactory = std::function<IfOutputVideoClipThread*(DVRConnectManager*, IfCommandFacade*)>;

    static constexpr int kCameraSlots = 36;
    // The open record's fixed words: GOPs per queue, and video and audio decoded into the queue with no full
    // decode and whole GOPs in memory.
    static constexpr int kGopCount = 5;
    static constexpr uint32_t kOpenFlags = 0xA07;

    explicit IfOutputVideoClipDialog(QObject* parent = nullptr, const WriterFactory& makeWriter = WriterFactory());
    ~IfOutputVideoClipDialog() override;
    IfOutputVideoClipDialog(const IfOutputVideoClipDialog&) = delete;
    IfOutputVideoClipDialog& operator=(const IfOutputVideoClipDialog&) = delete;

    // True when the first camera's playback was requested. False, sending nothing, while an export runs,
    // for a mask without a camera, a period that is not a start and an end, an export root of 256 UTF-8
    // bytes or more or a recorder folder that is not a single name; false when the recorder is not
    // connected or the folder cannot be made.
    bool startExport(const QUuid* recorder, const char* cameraMask, const TimeRanges* timeRanges, bool textOverlay,
                     bool keyFramesOnly, const QString& folder, const QString& recorderFolder);
    // The MiB the cameras hold in the range on the recorder; 0 on failure.
    uint32_t getClipSize(const QUuid* recorder, const int* cameras, int cameraCount, const QVector<QDateTime>* range);
    // The same in bytes: a clip of a few seconds holds less than a MiB.
    uint64_t getClipBytes(const QUuid* recorder, const int* cameras, int cameraCount, const QVector<QDateTime>* range);
    bool getRecorderAddress(const QUuid* recorder, QString* address);
    void onRecorderDisconnected();

    // Under the process-wide media request lock, on the recorder's service handle only tried.
    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override;

    // The plain callback registered with the recorder: hands the package to the engine named by the user
    // data, when that is a living engine.
    static int32_t receiveFrame(KyvHandle stream, KyvUserDefinedData userData, KyvFramePackageHeader* package);

    // Finishes the open file with the frame rate measured so far.
    void closeClipFile();

    const QUuid& boundRecorder() const { return recorder; }
    bool holdsUnit() const { return holdsPlaybackUnit; }
    const KyvPlaybackInfo& openRecord() const { return playRecord; }
    IfOutputVideoClipThread* writerThread() const { return writer; }
    // Sets the renderer that stamps the overlay; the main window's is taken at construction.
    void setRenderer(D3DRender* stampRenderer) { renderer = stampRenderer; }

signals:
    void currentProgress(int percent);
    void continueExport();
    void closePlayback();
    void exportFailed();
    void initAviObject(unsigned short* path, int pathLength, int width, int height, int bitsPerSample,
                       int samplesPerSecond, int channels);
    void deleteAviObject(int frameRate);
    void addAviVidioFrame(unsigned char* frame);
    void addAviAudioFrame(unsigned char* data, int size);

public slots:
    // The frame pipeline; the SDK's playback callback thread.
    int onReceiveCallback(KyvHandle stream, KyvUserDefinedData* userData, KyvFramePackageHeader* package);
    void exportNext();
    void exportPlayFailed();
    void exportOpenFailed();
    void onClosePlayback();
    void onCancelExport();

private:
    void connectSignals();
    void refPlaybackService();
    void derefPlaybackService();
    int registerFrameCallback();
    void setRecorder(const QUuid& newRecorder);
    bool makeChildFolder(const QString& parent, const QString& child);
    bool acceptsExport(const char* cameraMask, const TimeRanges* timeRanges, const QString& root,
                       const QString& recorderFolder) const;
    void readItems(const char* cameraMask);
    void fillPlayRecord(int itemIndex);
    void requestPlayback(int itemIndex);
    void exportFailedOnCamera();

    // The frame pipeline's stages, with clipMutex held.
    void countSeconds(uint32_t type, uint32_t second);
    void repeatLastPicture();
    bool openForPackage(const KyvFrameData& header);
    void openClipFile(const QString& folderPath, const QString& fileName, int width, int height, int bitsPerSample,
                      int samplesPerSecond, int channels);
    void closeClipFileLocked();
    void flushPending();
    void handlePackage(const KyvFrameData& header, uint32_t second);
    void handleKeyFrame(const KyvFrameData& header, uint32_t second);
    void handlePredictedFrame(const KyvFrameData& header, uint32_t second);
    void handleAudio(const KyvFrameData& header);
    void handleEndOfStream();
    bool writePicture(const KyvFrameData& header);
    bool fitsFile(const KyvFrameData& header) const;
    void drawPicture(const KyvFrameData& header);
    void renderStampedFrame(const uchar* yuy2, uchar* buffer, int width, int height, const QString& text, bool draw);
    void reportProgress(uint32_t second);
    void resetFrameState(bool keepSplitCount);
    QString periodFolderName() const;
    QString clipFileName(int channel);

    DVRConnectManager* manager = nullptr;
    IfCommandFacade* facade = nullptr;

    // GUI thread.
    QUuid recorder;
    std::atomic<bool> holdsPlaybackUnit{false};
    KyvBackupPeriod sizeRequest{};
    std::vector<int32_t> sizeCameras;
    const TimeRanges* timeRanges = nullptr;

    QMutex exportMutex;
    QMutex clipMutex;
    IfOutputVideoClipThread* writer = nullptr;
    D3DRender* renderer = nullptr;

    // Under clipMutex.
    KyvPlaybackInfo playRecord{};
    QString storagePath;
    QList<ClipItem> items;
    bool clipOpen = false;
    std::atomic<bool> failed{false};
    bool textOverlay = false;
    bool keyFramesOnly = false;
    std::vector<unsigned char> frameBuffer;
    int totalCount = 0;
    int currentCount = 0;
    uint32_t periodStart = 0;
    uint32_t periodEnd = 0;
    ClipFrameState state;
};
