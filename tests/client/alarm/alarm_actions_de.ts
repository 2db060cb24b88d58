<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UiAlarmActionRelayDialog</name>
    <message>
        <source>Relay Output</source>
        <translation>Relaisausgang</translation>
    </message>
    <message>
        <source>Retrieve Time</source>
        <translation>Rückstellzeit</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Please enter an integer between 5 and 300</source>
        <translation>Bitte eine ganze Zahl zwischen 5 und 300 eingeben</translation>
    </message>
</context>
<context>
    <name>UiAlarmActionFtpDialog</name>
    <message>
        <source>File Transmission via FTP</source>
        <translation>Dateiübertragung per FTP</translation>
    </message>
    <message>
        <source>FTP Server Setting</source>
        <translation>FTP-Server</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
</context>
<context>
    <name>UiAlarmActionSpotMonitorDialog</name>
    <message>
        <source>Spot Monitor</source>
        <translation>Spot-Monitor</translation>
    </message>
    <message>
        <source>Spot Monitor 1</source>
        <translation>Spot-Monitor 1</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
</context>
<context>
    <name>UiAlarmActionEnlargeCameraViewDialog</name>
    <message>
        <source>Enlarge Camera View</source>
        <translation>Kamerabild vergrößern</translation>
    </message>
    <message>
        <source>Retrieve Time</source>
        <translation>Rückkehrzeit</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
</context>
</TS>
