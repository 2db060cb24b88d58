<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Not Supported</source>
        <translation>Not Supported</translation>
    </message>
    <message>
        <source>#KYVCODE_E_INVALID_PARAMETER</source>
        <translation>A value of the request is missing or not valid.</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>#KYVCODE_E_BUFFER_FULL</source>
        <translation>A text or data does not fit its buffer.</translation>
    </message>
    <message>
        <source>Create or open file failed</source>
        <translation>Create or open file failed</translation>
    </message>
    <message>
        <source>Create directory failed</source>
        <translation>Create directory failed</translation>
    </message>
    <message>
        <source>Create thread failed</source>
        <translation>Create thread failed</translation>
    </message>
    <message>
        <source>#KYVCODE_M_LOG</source>
        <translation>A log line of the device SDK.</translation>
    </message>
    <message>
        <source>connection success</source>
        <translation>connection success</translation>
    </message>
    <message>
        <source>#KYVCODE_S_IPCAM_CONNECTING</source>
        <translation>connecting</translation>
    </message>
    <message>
        <source>connection fail</source>
        <translation>connection fail</translation>
    </message>
    <message>
        <source>over resolution</source>
        <translation>over resolution</translation>
    </message>
    <message>
        <source>#KYVCODE_S_IPCAM_SEARCH_IS_RUNNING</source>
        <translation>The IP camera search is running.</translation>
    </message>
    <message>
        <source>#KYVCODE_S_IPCAM_SEARCH_FINISH</source>
        <translation>The IP camera search has finished.</translation>
    </message>
    <message>
        <source>ROOT folder is not allowed !!!</source>
        <translation>ROOT folder is not allowed !!!</translation>
    </message>
    <message>
        <source>Only Hard Disk drive is supported !!!</source>
        <translation>Only Hard Disk drive is supported !!!</translation>
    </message>
    <message>
        <source>This drive was already chosen, please use another disk drive !!!</source>
        <translation>This drive was already chosen, please use another disk drive !!!</translation>
    </message>
    <message>
        <source>Free disk space was too low, please select another one !!!</source>
        <translation>Free disk space was too low, please select another one !!!</translation>
    </message>
    <message>
        <source>Invalid Folder Name !!!</source>
        <translation>Invalid Folder Name !!!</translation>
    </message>
    <message>
        <source>This folder is working now, it&apos;s impossibe to remove it !!!</source>
        <translation>This folder is working now, it&apos;s impossibe to remove it !!!</translation>
    </message>
    <message>
        <source>There are video files found in this folder, please Backup first !!!</source>
        <translation>There are video files found in this folder, please Backup first !!!</translation>
    </message>
    <message>
        <source>Please add another folder first before you remove this folder !!!</source>
        <translation>Please add another folder first before you remove this folder !!!</translation>
    </message>
    <message>
        <source>Network is NOT started yet !!!</source>
        <translation>Network is NOT started yet !!!</translation>
    </message>
    <message>
        <source>RT Capture Card Initialization Failed !!!</source>
        <translation>RT Capture Card Initialization Failed !!!</translation>
    </message>
    <message>
        <source>User name is empty or password is incorrect !!!</source>
        <translation>User name is empty or password is incorrect !!!</translation>
    </message>
    <message>
        <source>User name must exclude blank(&apos; &apos;) and percent sign(&apos;%&apos;) !!!</source>
        <translation>User name must exclude blank(&apos; &apos;) and percent sign(&apos;%&apos;) !!!</translation>
    </message>
    <message>
        <source>Delete last Administrator user is prohibited !!!</source>
        <translation>Delete last Administrator user is prohibited !!!</translation>
    </message>
    <message>
        <source>This User Name was already used, please choose another one !!!</source>
        <translation>This User Name was already used, please choose another one !!!</translation>
    </message>
    <message>
        <source>Do you want to save your changes ???</source>
        <translation>Do you want to save your changes ???</translation>
    </message>
    <message>
        <source>Please select your target folder first !!!</source>
        <translation>Please select your target folder first !!!</translation>
    </message>
    <message>
        <source>Backup files to disk drive containing Storage Path is prohibited, please choose another drive !!!</source>
        <translation>Backup files to disk drive containing Storage Path is prohibited, please choose another drive !!!</translation>
    </message>
    <message>
        <source>Free disk space was too low, please choose another drive !!!</source>
        <translation>Free disk space was too low, please choose another drive !!!</translation>
    </message>
    <message>
        <source>Do you want to cancel current Backup process ???</source>
        <translation>Do you want to cancel current Backup process ???</translation>
    </message>
    <message>
        <source>Recycle error !!! Free disk space was too low, please try to remove some unnecessary files !!!</source>
        <translation>Recycle error !!! Free disk space was too low, please try to remove some unnecessary files !!!</translation>
    </message>
    <message>
        <source>Please input mail&apos;s subject !!!</source>
        <translation>Please input mail&apos;s subject !!!</translation>
    </message>
    <message>
        <source>Invalid SMTP Server IP or network is not available!!!</source>
        <translation>Invalid SMTP Server IP or network is not available!!!</translation>
    </message>
    <message>
        <source>Sender&apos;s e-mail address (From) was invalid !!!</source>
        <translation>Sender&apos;s e-mail address (From) was invalid !!!</translation>
    </message>
    <message>
        <source>Receiver&apos;s e-mail address (To) was invalid !!!</source>
        <translation>Receiver&apos;s e-mail address (To) was invalid !!!</translation>
    </message>
    <message>
        <source>CC e-mail address was invalid !!!</source>
        <translation>CC e-mail address was invalid !!!</translation>
    </message>
    <message>
        <source>Please input ID and Password for authentication !!!</source>
        <translation>Please input ID and Password for authentication !!!</translation>
    </message>
    <message>
        <source>Please input mail&apos;s text content !!!</source>
        <translation>Please input mail&apos;s text content !!!</translation>
    </message>
    <message>
        <source>Please select a target sound file first !!!</source>
        <translation>Please select a target sound file first !!!</translation>
    </message>
    <message>
        <source>Do you want to create a new sound file ???</source>
        <translation>Do you want to create a new sound file ???</translation>
    </message>
    <message>
        <source>Do you want to replace this file ???</source>
        <translation>Do you want to replace this file ???</translation>
    </message>
    <message>
        <source>Unable to launch Sound Recorder !!!</source>
        <translation>Unable to launch Sound Recorder !!!</translation>
    </message>
    <message>
        <source>Data Transmission ERROR !!!</source>
        <translation>Data Transmission ERROR !!!</translation>
    </message>
    <message>
        <source>Connecting Server Failed !!!</source>
        <translation>Connecting Server Failed !!!</translation>
    </message>
    <message>
        <source>Login Server Failed !!!</source>
        <translation>Login Server Failed !!!</translation>
    </message>
    <message>
        <source>Warning !!! Free disk space is too low, please try to remove some unnecessary files !!!</source>
        <translation>Warning !!! Free disk space is too low, please try to remove some unnecessary files !!!</translation>
    </message>
    <message>
        <source>Free disk space is too low, please try to remove some unnecessary files or adjust your Storage Path setting !!!</source>
        <translation>Free disk space is too low, please try to remove some unnecessary files or adjust your Storage Path setting !!!</translation>
    </message>
    <message>
        <source>Sorry !!! You are not authorized to perform this function !!</source>
        <translation>Sorry !!! You are not authorized to perform this function !!</translation>
    </message>
    <message>
        <source>Invalid User ID/Password , please try again !!!</source>
        <translation>Invalid User ID/Password , please try again !!!</translation>
    </message>
    <message>
        <source>Your change will become effective when the next time you login.</source>
        <translation>Your change will become effective when the next time you login.</translation>
    </message>
    <message>
        <source>You could create at most 256 user accounts !!!</source>
        <translation>You could create at most 256 user accounts !!!</translation>
    </message>
    <message>
        <source>Video Loss!</source>
        <translation>Video Loss!</translation>
    </message>
    <message>
        <source>Backup Complete !!!</source>
        <translation>Backup Complete !!!</translation>
    </message>
    <message>
        <source>Backup Abort !!!</source>
        <translation>Backup Abort !!!</translation>
    </message>
    <message>
        <source>UPS Error !!! Please check your UPS system !!!</source>
        <translation>UPS Error !!! Please check your UPS system !!!</translation>
    </message>
    <message>
        <source>Please enter a value between 10 and 90.</source>
        <translation>Please enter a value between 10 and 90.</translation>
    </message>
    <message>
        <source>The Power is noraml.</source>
        <translation>The Power is noraml.</translation>
    </message>
    <message>
        <source>The Power is abnormal !!!</source>
        <translation>The Power is abnormal !!!</translation>
    </message>
    <message>
        <source>Before output a video clip file, please use &lt;Set Segment&gt; to mark your target video segment first !!!</source>
        <translation>Before output a video clip file, please use &lt;Set Segment&gt; to mark your target video segment first !!!</translation>
    </message>
    <message>
        <source>Please switch to &lt;1 channel&gt; display mode first !</source>
        <translation>Please switch to &lt;1 channel&gt; display mode first !</translation>
    </message>
    <message>
        <source>Please enter Intelligent/Event Search mode and select your searching condition first !!!</source>
        <translation>Please enter Intelligent/Event Search mode and select your searching condition first !!!</translation>
    </message>
    <message>
        <source>No data recorded in this channel, please set again !!!</source>
        <translation>No data recorded in this channel, please set again !!!</translation>
    </message>
    <message>
        <source>Please input necessary searching condition !!!</source>
        <translation>Please input necessary searching condition !!!</translation>
    </message>
    <message>
        <source>No more Event Log found !!!</source>
        <translation>No more Event Log found !!!</translation>
    </message>
    <message>
        <source>Please input phone number !!!</source>
        <translation>Please input phone number !!!</translation>
    </message>
    <message>
        <source>Please select Voice File !!!</source>
        <translation>Please select Voice File !!!</translation>
    </message>
    <message>
        <source>You could input at most 5 phone numbers !!!</source>
        <translation>You could input at most 5 phone numbers !!!</translation>
    </message>
    <message>
        <source>Saving to file failed !!!</source>
        <translation>Saving to file failed !!!</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; motion detected !!!</source>
        <translation>Camera &lt;%02d&gt; motion detected !!!</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; missing or suspicious object detected !!!</source>
        <translation>Camera &lt;%02d&gt; missing or suspicious object detected !!!</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; scene changed !!!</source>
        <translation>Camera &lt;%02d&gt; scene changed !!!</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; face finded !!!</source>
        <translation>Camera &lt;%02d&gt; face finded !!!</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; video loss !!!</source>
        <translation>Camera &lt;%02d&gt; video loss !!!</translation>
    </message>
    <message>
        <source>Sensor &lt;%d&gt; has been triggered !!!</source>
        <translation>Sensor &lt;%d&gt; has been triggered !!!</translation>
    </message>
    <message>
        <source>IPCAM &lt;%d&gt; Sensor &lt;%d&gt; has been triggered!!!</source>
        <translation>IPCAM &lt;%d&gt; Sensor &lt;%d&gt; has been triggered!!!</translation>
    </message>
    <message>
        <source>Alarm message has been triggered !!!</source>
        <translation>Alarm message has been triggered !!!</translation>
    </message>
    <message>
        <source>Alarm reset.</source>
        <translation>Alarm reset.</translation>
    </message>
    <message>
        <source>Status saved.</source>
        <translation>Status saved.</translation>
    </message>
    <message>
        <source>No Event log found !!!</source>
        <translation>No Event log found !!!</translation>
    </message>
    <message>
        <source>Multiple channels !</source>
        <translation>Multiple channels !</translation>
    </message>
    <message>
        <source>No motion detected in this area !!!</source>
        <translation>No motion detected in this area !!!</translation>
    </message>
    <message>
        <source>Too many data encountered, please revise your searching duration time !!!</source>
        <translation>Too many data encountered, please revise your searching duration time !!!</translation>
    </message>
    <message>
        <source>No more motion detected in this area !!!</source>
        <translation>No more motion detected in this area !!!</translation>
    </message>
    <message>
        <source>Warning !!! Some video file is bigger than CD capacity !!!</source>
        <translation>Warning !!! Some video file is bigger than CD capacity !!!</translation>
    </message>
    <message>
        <source>No data selected !!!</source>
        <translation>No data selected !!!</translation>
    </message>
    <message>
        <source>No data recorded !!!</source>
        <translation>No data recorded !!!</translation>
    </message>
    <message>
        <source>File exporting failed !!!</source>
        <translation>File exporting failed !!!</translation>
    </message>
    <message>
        <source>Event Search</source>
        <translation>Event Search</translation>
    </message>
    <message>
        <source>Intelligent Search</source>
        <translation>Intelligent Search</translation>
    </message>
    <message>
        <source>SELECT (Date)</source>
        <translation>SELECT (Date)</translation>
    </message>
    <message>
        <source>SELECT (Hour)</source>
        <translation>SELECT (Hour)</translation>
    </message>
    <message>
        <source>SELECT (Minute)</source>
        <translation>SELECT (Minute)</translation>
    </message>
    <message>
        <source>SELECT (10 Seconds)</source>
        <translation>SELECT (10 Seconds)</translation>
    </message>
    <message>
        <source>SELECT (Second)</source>
        <translation>SELECT (Second)</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>No Data</source>
        <translation>No Data</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>Searching...</translation>
    </message>
    <message>
        <source>File exporting complete !!!</source>
        <translation>File exporting complete !!!</translation>
    </message>
    <message>
        <source>Video segment duration must be longer than 1 second !!!</source>
        <translation>Video segment duration must be longer than 1 second !!!</translation>
    </message>
    <message>
        <source>Please edit your E-Map first to locate</source>
        <translation>Please edit your E-Map first to locate</translation>
    </message>
    <message>
        <source>Camera %.2d</source>
        <translation>Camera %.2d</translation>
    </message>
    <message>
        <source>Sensor %d </source>
        <translation>Sensor %d </translation>
    </message>
    <message>
        <source>Relay %d</source>
        <translation>Relay %d</translation>
    </message>
    <message>
        <source>IPCAM %d -Sensor %s</source>
        <translation>IPCAM %d -Sensor %s</translation>
    </message>
    <message>
        <source>Server connection failed.</source>
        <translation>Server connection failed.</translation>
    </message>
    <message>
        <source>There is no new patch file for updating.</source>
        <translation>There is no new patch file for updating.</translation>
    </message>
    <message>
        <source>Download patch file(%s) will take few minutes. Do you want to continue?</source>
        <translation>Download patch file(%s) will take few minutes. Do you want to continue?</translation>
    </message>
    <message>
        <source>Download failed.</source>
        <translation>Download failed.</translation>
    </message>
    <message>
        <source>Update process is going to close the DVR. Do you want to continue?</source>
        <translation>Update process is going to close the DVR. Do you want to continue?</translation>
    </message>
    <message>
        <source>Update process is going to stop Network function. Do you want to continue?</source>
        <translation>Update process is going to stop Network function. Do you want to continue?</translation>
    </message>
    <message>
        <source>Maximum %d 640x480(or above) channels !!!</source>
        <translation>Maximum %d 640x480(or above) channels !!!</translation>
    </message>
    <message>
        <source>Please enter an integer between %d and %d.</source>
        <translation>Please enter an integer between %d and %d.</translation>
    </message>
    <message>
        <source>One of the HDD free space did not meet the minimum requiment(%2.2fGB), do you want to start recording now?</source>
        <translation>One of the HDD free space did not meet the minimum requiment(%2.2fGB), do you want to start recording now?</translation>
    </message>
    <message>
        <source>Invalid FTP Server IP !!!</source>
        <translation>Invalid FTP Server IP !!!</translation>
    </message>
    <message>
        <source>Port settings cannot be the same! Please revise each Port setting.</source>
        <translation>Port settings cannot be the same! Please revise each Port setting.</translation>
    </message>
    <message>
        <source>The begin time must be early than the end time, please set again!</source>
        <translation>The begin time must be early than the end time, please set again!</translation>
    </message>
    <message>
        <source>Do you want to delete this alarm ?</source>
        <translation>Do you want to delete this alarm ?</translation>
    </message>
    <message>
        <source>Out of alarm limit</source>
        <translation>Out of alarm limit</translation>
    </message>
    <message>
        <source>Your access time ran out. Please login again.</source>
        <translation>Your access time ran out. Please login again.</translation>
    </message>
    <message>
        <source>Please Setup PTZ first!</source>
        <translation>Please Setup PTZ first!</translation>
    </message>
    <message>
        <source>Please input your procedure in STEP 1!</source>
        <translation>Please input your procedure in STEP 1!</translation>
    </message>
    <message>
        <source>You must fill out the steps in sequential order starting from STEP 1.</source>
        <translation>You must fill out the steps in sequential order starting from STEP 1.</translation>
    </message>
    <message>
        <source>Please select one of Dial-up List</source>
        <translation>Please select one of Dial-up List</translation>
    </message>
    <message>
        <source>Hard disk error( %s: )! Please check your hard disk.</source>
        <translation>Hard disk error( %s: )! Please check your hard disk.</translation>
    </message>
    <message>
        <source>You could input at most %d storage paths !!!</source>
        <translation>You could input at most %d storage paths !!!</translation>
    </message>
    <message>
        <source>Create file %s error !!!</source>
        <translation>Create file %s error !!!</translation>
    </message>
    <message>
        <source>Write to disk error !!!</source>
        <translation>Write to disk error !!!</translation>
    </message>
    <message>
        <source>Please edit your SOP setting first !</source>
        <translation>Please edit your SOP setting first !</translation>
    </message>
    <message>
        <source>Camera %s can&apos;t output video image on TV !</source>
        <translation>Camera %s can&apos;t output video image on TV !</translation>
    </message>
    <message>
        <source>Invalid WebCam Setting or Connecting Server Failed !!!</source>
        <translation>Invalid WebCam Setting or Connecting Server Failed !!!</translation>
    </message>
    <message>
        <source>Importing config file of different product is not allowed, please select another one!</source>
        <translation>Importing config file of different product is not allowed, please select another one!</translation>
    </message>
    <message>
        <source>Importing config file is incorrect, please select another one!</source>
        <translation>Importing config file is incorrect, please select another one!</translation>
    </message>
    <message>
        <source>Out of keyword limit</source>
        <translation>Out of keyword limit</translation>
    </message>
    <message>
        <source>Camera &lt;%02d&gt; POS Keyword found!!!</source>
        <translation>Camera &lt;%02d&gt; POS Keyword found!!!</translation>
    </message>
    <message>
        <source>Please enter an integer larger than %d.</source>
        <translation>Please enter an integer larger than %d.</translation>
    </message>
    <message>
        <source>Sorry !!! You are not authorized to see this channel !!</source>
        <translation>Sorry !!! You are not authorized to see this channel !!</translation>
    </message>
    <message>
        <source>Do you want to decrypt the video image?</source>
        <translation>Do you want to decrypt the video image?</translation>
    </message>
    <message>
        <source>If activated 3rd party s/w doesn&apos;t kill itself after task completion, the system resource will be exhausted and become unstable! </source>
        <translation>If activated 3rd party s/w doesn&apos;t kill itself after task completion, the system resource will be exhausted and become unstable! </translation>
    </message>
    <message>
        <source>You must select %d channels!</source>
        <translation>You must select %d channels!</translation>
    </message>
    <message>
        <source>You cannot delete yourself!</source>
        <translation>You cannot delete yourself!</translation>
    </message>
    <message>
        <source>This feature enables recording 30fps of 640x480 resolution.
 Minimum System Requirement: Intel Core2Duo CPU E6600 2.4GHz.</source>
        <translation>This feature enables recording 30fps of 640x480 resolution.
 Minimum System Requirement: Intel Core2Duo CPU E6600 2.4GHz.</translation>
    </message>
    <message>
        <source>The max. number of White List is %d.</source>
        <translation>The max. number of White List is %d.</translation>
    </message>
    <message>
        <source>IP isn&apos;t completed.</source>
        <translation>IP isn&apos;t completed.</translation>
    </message>
    <message>
        <source>IP range is not correct.</source>
        <translation>IP range is not correct.</translation>
    </message>
    <message>
        <source>System Reboot!!!</source>
        <translation>System Reboot!!!</translation>
    </message>
    <message>
        <source>System Abnormal Reboot!!!</source>
        <translation>System Abnormal Reboot!!!</translation>
    </message>
    <message>
        <source>System stop record!!!</source>
        <translation>System stop record!!!</translation>
    </message>
    <message>
        <source>System stop network!!!</source>
        <translation>System stop network!!!</translation>
    </message>
    <message>
        <source>System over heat!!!</source>
        <translation>System over heat!!!</translation>
    </message>
    <message>
        <source>Audio &lt;%02d&gt; detected !!!</source>
        <translation>Audio &lt;%02d&gt; detected !!!</translation>
    </message>
    <message>
        <source>Please enter no more than %d characters!</source>
        <translation>Please enter no more than %d characters!</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Please stop recording before synchronizing the network time!</source>
        <translation>Please stop recording before synchronizing the network time!</translation>
    </message>
    <message>
        <source>Local clock offset was %+f seconds.</source>
        <translation>Local clock offset was %+f seconds.</translation>
    </message>
    <message>
        <source>Failed to set the local time!</source>
        <translation>Failed to set the local time!</translation>
    </message>
    <message>
        <source>Failed to retrieve time from the time server!</source>
        <translation>Failed to retrieve time from the time server!</translation>
    </message>
    <message>
        <source>The time server is empty!</source>
        <translation>The time server is empty!</translation>
    </message>
    <message>
        <source>In</source>
        <translation>In</translation>
    </message>
    <message>
        <source>Out</source>
        <translation>Out</translation>
    </message>
    <message>
        <source>Select &lt;YES&gt; will delete the backup data by the unit of hour, including selected incomplete-hour data.
Select &lt;NO&gt; will delete the backup data of selected complete-hour only.</source>
        <translation>Select &lt;YES&gt; will delete the backup data by the unit of hour, including selected incomplete-hour data.
Select &lt;NO&gt; will delete the backup data of selected complete-hour only.</translation>
    </message>
    <message>
        <source>The Object Counting function only supports 4 channels at the same time!</source>
        <translation>The Object Counting function only supports 4 channels at the same time!</translation>
    </message>
    <message>
        <source>The Mienscout function only supports 2 channels at the same time!</source>
        <translation>The Mienscout function only supports 2 channels at the same time!</translation>
    </message>
    <message>
        <source>Cannot change the POSDB path while recording!</source>
        <translation>Cannot change the POSDB path while recording!</translation>
    </message>
    <message>
        <source>%s is not found!</source>
        <translation>%s is not found!</translation>
    </message>
    <message>
        <source>Deactivated</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>Tessarine operation is not supported under dual monitor and 32 channels environment!</source>
        <translation>Tessarine operation is not supported under dual monitor and 32 channels environment!</translation>
    </message>
    <message>
        <source>The software of Tessarine is not installed!</source>
        <translation>The software of Tessarine is not installed!</translation>
    </message>
    <message>
        <source>This operation will occupy a lot of network bandwidth and possiblely compromise the system efficiency.
Press &lt;OK&gt; to continue anyway or press &lt;Cancel&gt; to cancel this operation</source>
        <translation>This operation will occupy a lot of network bandwidth and possiblely compromise the system efficiency.
Press &lt;OK&gt; to continue anyway or press &lt;Cancel&gt; to cancel this operation</translation>
    </message>
    <message>
        <source>This disk had some bad sectors. Have you already repaired it ?</source>
        <translation>This disk had some bad sectors. Have you already repaired it ?</translation>
    </message>
    <message>
        <source>DVR file(%s) lost !!!</source>
        <translation>DVR file(%s) lost !!!</translation>
    </message>
    <message>
        <source>Errors occurred while recording data to current storage device, system will record data to next device automatically.
After the problem is fixed, you can change the status of failed device back to normal by click on the &lt;Error&gt; message in [storage path] column in system setting.</source>
        <translation>Errors occurred while recording data to current storage device, system will record data to next device automatically.
After the problem is fixed, you can change the status of failed device back to normal by click on the &lt;Error&gt; message in [storage path] column in system setting.</translation>
    </message>
    <message>
        <source>Please check the free space of your disk periodically if the frequency of this alarm is too high.</source>
        <translation>Please check the free space of your disk periodically if the frequency of this alarm is too high.</translation>
    </message>
    <message>
        <source>You need to close playback first before launch Emap on second monitor.
Do you want to close playback and continue?</source>
        <translation>You need to close playback first before launch Emap on second monitor.
Do you want to close playback and continue?</translation>
    </message>
    <message>
        <source>Cannot contain any of the following characters:</source>
        <translation>Cannot contain any of the following characters:</translation>
    </message>
    <message>
        <source>Please setup quick backup information first!</source>
        <translation>Please setup quick backup information first!</translation>
    </message>
    <message>
        <source>You need system administrator authority to execute this function.Please choose &lt;Execute as system administrator&gt; when running DVR system.</source>
        <translation>You need system administrator authority to execute this function.Please choose &lt;Execute as system administrator&gt; when running DVR system.</translation>
    </message>
    <message>
        <source>You have to disable User Account Control(UAC) before enter DVR system.
To disable UAC, please go to User Account setting in Control Panel to Turn User Account Control(UAC) off.</source>
        <translation>You have to disable User Account Control(UAC) before enter DVR system.
To disable UAC, please go to User Account setting in Control Panel to Turn User Account Control(UAC) off.</translation>
    </message>
    <message>
        <source>Do you want to import user setting at the same time?</source>
        <translation>Do you want to import user setting at the same time?</translation>
    </message>
    <message>
        <source>(Write Error)</source>
        <translation>(Write Error)</translation>
    </message>
    <message>
        <source>(Status Error)</source>
        <translation>(Status Error)</translation>
    </message>
    <message>
        <source>Setup system IP fail!</source>
        <translation>Setup system IP fail!</translation>
    </message>
    <message>
        <source>Invalid IP address!</source>
        <translation>Invalid IP address!</translation>
    </message>
    <message>
        <source>Current storage path of POSDB has been gone or broken.
Please choose a new storage path for POSDB in System setting.</source>
        <translation>Current storage path of POSDB has been gone or broken.
Please choose a new storage path for POSDB in System setting.</translation>
    </message>
    <message>
        <source>You can not choose DOM as storage path.</source>
        <translation>You can not choose DOM as storage path.</translation>
    </message>
    <message>
        <source>Alarm Button %d has been triggered !!!</source>
        <translation>Alarm Button %d has been triggered !!!</translation>
    </message>
    <message>
        <source>User&apos;s end of the time range:</source>
        <translation>User&apos;s end of the time range:</translation>
    </message>
    <message>
        <source>User&apos;s begin of the time range:</source>
        <translation>User&apos;s begin of the time range:</translation>
    </message>
    <message>
        <source>Activation Date or Expiry Date is empty!</source>
        <translation>Activation Date or Expiry Date is empty!</translation>
    </message>
    <message>
        <source>You must restart DVR system for the new setting to take effect, do you want to continue the setting?</source>
        <translation>You must restart DVR system for the new setting to take effect, do you want to continue the setting?</translation>
    </message>
    <message>
        <source>Please enter your user ID and password to enable auto backup.</source>
        <translation>Please enter your user ID and password to enable auto backup.</translation>
    </message>
    <message>
        <source>Default modes are the pre-configured settings for the storage optimization.</source>
        <translation>Default modes are the pre-configured settings for the storage optimization.</translation>
    </message>
    <message>
        <source>Default High: Recorded video size will decrease up to 50% - 60%</source>
        <translation>Default High: Recorded video size will decrease up to 50% - 60%</translation>
    </message>
    <message>
        <source>Default Medium: Recorded video size will decrease up to 30% - 40%</source>
        <translation>Default Medium: Recorded video size will decrease up to 30% - 40%</translation>
    </message>
    <message>
        <source>Default Low: Recorded video size will decrease up to 20% - 30%</source>
        <translation>Default Low: Recorded video size will decrease up to 20% - 30%</translation>
    </message>
    <message>
        <source>Invalid DDNS domain name! 
Please input complete domain name address.</source>
        <translation>Invalid DDNS domain name! 
Please input complete domain name address.</translation>
    </message>
    <message>
        <source>Warning! This video has been tampered !!!</source>
        <translation>Warning! This video has been tampered !!!</translation>
    </message>
    <message>
        <source>Please select a server to connect!!!</source>
        <translation>Please select a server to connect!!!</translation>
    </message>
    <message>
        <source>Server name, IP Address and server port must not be null!
Server name also can&apos;t be &quot;Default&quot;</source>
        <translation>Server name, IP Address and server port must not be null!
Server name also can&apos;t be &quot;Default&quot;</translation>
    </message>
    <message>
        <source>Have the same server name in the list!!!</source>
        <translation>Have the same server name in the list!!!</translation>
    </message>
    <message>
        <source>Have the same server IP and port in the list</source>
        <translation>Have the same server IP and port in the list</translation>
    </message>
    <message>
        <source>Firmware updating !</source>
        <translation>Firmware updating !</translation>
    </message>
    <message>
        <source>Free space of disk is not enough to record !</source>
        <translation>Free space of disk is not enough to record !</translation>
    </message>
    <message>
        <source>Cannot Playback !</source>
        <translation>Cannot Playback !</translation>
    </message>
    <message>
        <source>System recording. Cannot delete it!</source>
        <translation>System recording. Cannot delete it!</translation>
    </message>
    <message>
        <source>Firmware update?</source>
        <translation>Firmware update?</translation>
    </message>
    <message>
        <source>Firmware update failed !</source>
        <translation>Firmware update failed !</translation>
    </message>
    <message>
        <source>The frame rate exceeds limitation</source>
        <translation>The frame rate exceeds limitation</translation>
    </message>
    <message>
        <source>Time synchronization is successful !</source>
        <translation>Time synchronization is successful !</translation>
    </message>
    <message>
        <source>Time synchronization is failed !</source>
        <translation>Time synchronization is failed !</translation>
    </message>
    <message>
        <source>Cannot backup the file which is recording!</source>
        <translation>Cannot backup the file which is recording!</translation>
    </message>
    <message>
        <source>The file over 2GB cannot be backup to FAT32 format USB device. Please try EXT3 format USB device.</source>
        <translation>The file over 2GB cannot be backup to FAT32 format USB device. Please try EXT3 format USB device.</translation>
    </message>
    <message>
        <source>Remain space is not enough to backup !</source>
        <translation>Remain space is not enough to backup !</translation>
    </message>
    <message>
        <source>Start Backup ?</source>
        <translation>Start Backup ?</translation>
    </message>
    <message>
        <source>Backup Failed !!!</source>
        <translation>Backup Failed !!!</translation>
    </message>
    <message>
        <source>Backup Failed ! The file size exceeds FAT32 limitation.</source>
        <translation>Backup Failed ! The file size exceeds FAT32 limitation.</translation>
    </message>
    <message>
        <source>Cannot backup ! The storage has wirte-protected.</source>
        <translation>Cannot backup ! The storage has wirte-protected.</translation>
    </message>
    <message>
        <source>Cannot backup ! No media to save.</source>
        <translation>Cannot backup ! No media to save.</translation>
    </message>
    <message>
        <source>Cannot backup ! It is not a blank DVD disc.</source>
        <translation>Cannot backup ! It is not a blank DVD disc.</translation>
    </message>
    <message>
        <source>Cannot backup ! DVD disc format is not supported.</source>
        <translation>Cannot backup ! DVD disc format is not supported.</translation>
    </message>
    <message>
        <source>PPPOE connection failed ! Restore to orginal IP setting.</source>
        <translation>PPPOE connection failed ! Restore to orginal IP setting.</translation>
    </message>
    <message>
        <source>DHCP connection failed ! Restore to orginal IP setting.</source>
        <translation>DHCP connection failed ! Restore to orginal IP setting.</translation>
    </message>
    <message>
        <source>Static IP setting failed ! Restore to orginal IP setting.</source>
        <translation>Static IP setting failed ! Restore to orginal IP setting.</translation>
    </message>
    <message>
        <source>Note! Recording frame rate will be modified to default after video standard NTSC/PAL switches.</source>
        <translation>Note! Recording frame rate will be modified to default after video standard NTSC/PAL switches.</translation>
    </message>
    <message>
        <source>No HDD Available!!</source>
        <translation>No HDD Available!!</translation>
    </message>
    <message>
        <source>After importing, system will reboot ! Continue?</source>
        <translation>After importing, system will reboot ! Continue?</translation>
    </message>
    <message>
        <source>Importing config file is completed, ready to reboot !!!</source>
        <translation>Importing config file is completed, ready to reboot !!!</translation>
    </message>
    <message>
        <source>Note! The FPS may be 0 in some channels, please go to Recording Setting to adjust analog frame rate.</source>
        <translation>Note! The FPS may be 0 in some channels, please go to Recording Setting to adjust analog frame rate.</translation>
    </message>
    <message>
        <source>Please enter Event Search mode and select your searching condition first !!!</source>
        <translation>Please enter Event Search mode and select your searching condition first !!!</translation>
    </message>
    <message>
        <source>Delete administrator is prohibited !!!</source>
        <translation>Delete administrator is prohibited !!!</translation>
    </message>
    <message>
        <source>Out of user limit!!</source>
        <translation>Out of user limit!!</translation>
    </message>
    <message>
        <source>Domain Name must end with .ddns.example</source>
        <translation>Domain Name must end with .ddns.example</translation>
    </message>
    <message>
        <source>DDNS Server Port must be 1053 at present</source>
        <translation>DDNS Server Port must be 1053 at present</translation>
    </message>
    <message>
        <source>Please touch the cross points one by one.</source>
        <translation>Please touch the cross points one by one.</translation>
    </message>
    <message>
        <source>Warning: This window will be closed automatically in 3 minutes.</source>
        <translation>Warning: This window will be closed automatically in 3 minutes.</translation>
    </message>
    <message>
        <source>Position accuracy adjustment completed.</source>
        <translation>Position accuracy adjustment completed.</translation>
    </message>
    <message>
        <source>No more COM ports available !!</source>
        <translation>No more COM ports available !!</translation>
    </message>
    <message>
        <source>Resolution exceeds limits, and system will set &apos;Right&apos; to %d, &apos;Bottom&apos; to %d</source>
        <translation>Resolution exceeds limits, and system will set &apos;Right&apos; to %d, &apos;Bottom&apos; to %d</translation>
    </message>
    <message>
        <source>This model is not tested, nevertheless it is included in support list for one of following reasons, please make sure that you have tested it before deploying in the real installation.</source>
        <translation>This model is not tested, nevertheless it is included in support list for one of following reasons, please make sure that you have tested it before deploying in the real installation.</translation>
    </message>
    <message>
        <source>1. This model is tested and confirmed by the camera manufacturer to be compatible with this Hybrid DVR/NVR</source>
        <translation>1. This model is tested and confirmed by the camera manufacturer to be compatible with this Hybrid DVR/NVR</translation>
    </message>
    <message>
        <source>2. This model is tested and confirmed by a 3rd party user to be compatible with this Hybrid DVR/NVR</source>
        <translation>2. This model is tested and confirmed by a 3rd party user to be compatible with this Hybrid DVR/NVR</translation>
    </message>
    <message>
        <source>HDD error! Error code(4)</source>
        <translation>HDD error! Error code(4)</translation>
    </message>
    <message>
        <source>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site.</source>
        <translation>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site.</translation>
    </message>
    <message>
        <source>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site. System will automatically change to support 4CH IP cam only in this mode.</source>
        <translation>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site. System will automatically change to support 4CH IP cam only in this mode.</translation>
    </message>
    <message>
        <source>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site. System will automatically change to support 8CH IP cam only in this mode.</source>
        <translation>Brixtonic IP CAM KT6020 series use only!! Intelligent Streaming mode will enhance preview performance in DVR and remote site. System will automatically change to support 8CH IP cam only in this mode.</translation>
    </message>
    <message>
        <source>Warning!! The total resolution is over limitation. Please readjust IP Cam setting.</source>
        <translation>Warning!! The total resolution is over limitation. Please readjust IP Cam setting.</translation>
    </message>
    <message>
        <source>Camera advanced setting is not available</source>
        <translation>Camera advanced setting is not available</translation>
    </message>
    <message>
        <source>This Audio port is in used. Please select another one!</source>
        <translation>This Audio port is in used. Please select another one!</translation>
    </message>
    <message>
        <source>Please create folder name first.</source>
        <translation>Please create folder name first.</translation>
    </message>
    <message>
        <source>There is no 2nd stream support in this camera, system will set to 1st stream.</source>
        <translation>There is no 2nd stream support in this camera, system will set to 1st stream.</translation>
    </message>
    <message>
        <source>There is no 3rd stream support in this camera, system will set to 1st stream.</source>
        <translation>There is no 3rd stream support in this camera, system will set to 1st stream.</translation>
    </message>
    <message>
        <source>Upgrade success</source>
        <translation>Upgrade success</translation>
    </message>
    <message>
        <source>Fail to upgrade</source>
        <translation>Fail to upgrade</translation>
    </message>
    <message>
        <source>Upgrading</source>
        <translation>Upgrading</translation>
    </message>
    <message>
        <source>Getting upgrade data</source>
        <translation>Getting upgrade data</translation>
    </message>
    <message>
        <source>Can&apos;t find firmware files</source>
        <translation>Can&apos;t find firmware files</translation>
    </message>
    <message>
        <source>Not support for the upgrade</source>
        <translation>Not support for the upgrade</translation>
    </message>
    <message>
        <source>UI is on recording. Can&apos;t upgrade</source>
        <translation>UI is on recording. Can&apos;t upgrade</translation>
    </message>
    <message>
        <source>Can not find firmware data</source>
        <translation>Can not find firmware data</translation>
    </message>
    <message>
        <source>Can not update. No media!</source>
        <translation>Can not update. No media!</translation>
    </message>
    <message>
        <source>IPCam module unmatched</source>
        <translation>IPCam module unmatched</translation>
    </message>
    <message>
        <source>#KYVCODE_E_NETWORK_ALREADY_INITIALISED</source>
        <translation>The connection is already open.</translation>
    </message>
    <message>
        <source>Connection Failed!</source>
        <translation>Connection Failed!</translation>
    </message>
    <message>
        <source>Time Out</source>
        <translation>Time Out</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>#KYVCODE_M_NETWORK_ACCEPT_SOCKET</source>
        <translation>An incoming connection was accepted.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_NETWORK_HTTP_HEADER</source>
        <translation>The recorder&apos;s answer has begun.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_NETWORK_HTTP_CONTENT</source>
        <translation>Data arrived from the recorder.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_NETWORK_HTTP_END</source>
        <translation>The recorder&apos;s answer has ended.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_NETWORK_ERROR</source>
        <translation>The connection to the recorder failed or was lost.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_NETWORK_HTTP_ERROR</source>
        <translation>The recorder answered with an HTTP error.</translation>
    </message>
    <message>
        <source>400 Bad Request</source>
        <translation>400 Bad Request</translation>
    </message>
    <message>
        <source>401 Unauthorized</source>
        <translation>401 Unauthorized</translation>
    </message>
    <message>
        <source>404 Not Found</source>
        <translation>404 Not Found</translation>
    </message>
    <message>
        <source>503 Service Unavailable</source>
        <translation>503 Service Unavailable</translation>
    </message>
    <message>
        <source>Connect Wrong Device</source>
        <translation>Connect Wrong Device</translation>
    </message>
    <message>
        <source>#KYVCODE_E_INVALID_SERVICE_HANDLE</source>
        <translation>The service is not open on this recorder.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_COMMAND_BUSY</source>
        <translation>A command of the same kind is still running. Please try again later.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_COMMAND_NOT_STARTED</source>
        <translation>The command to stop is not running.</translation>
    </message>
    <message>
        <source>Invalid User ID/Password, please try again</source>
        <translation>Invalid User ID/Password, please try again</translation>
    </message>
    <message>
        <source>#KYVCODE_E_INVALID_DEVICE_HANDLE</source>
        <translation>The recorder is not connected.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_SERVER_TIME_TYPE_MISMATCH</source>
        <translation>The recorder&apos;s time form does not match the request.</translation>
    </message>
    <message>
        <source>Access time ran out</source>
        <translation>Access time ran out</translation>
    </message>
    <message>
        <source>#KYVCODE_M_LIVE_PREVIEW_ABORT</source>
        <translation>The live video stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_LIVE_PREVIEW_OVER_STREAM</source>
        <translation>The recorder cannot send this live stream: too many streams are open.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_LIVE_PREVIEW_NO_STREAM</source>
        <translation>The camera sends no live stream.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_LIVE_PREVIEW_INVALID_STREAM_HANDLE</source>
        <translation>The live stream is not open.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_LIVE_PREVIEW_MALLOC_V_BUFFER_MEMORY_FAILED</source>
        <translation>There is not enough memory for the live video.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_LIVE_PREVIEW_MALLOC_A_BUFFER_MEMORY_FAILED</source>
        <translation>There is not enough memory for the live audio.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_LIVE_PREVIEW_MALLOC_P_BUFFER_MEMORY_FAILED</source>
        <translation>There is not enough memory for the live POS data.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_INIT_FAILURE </source>
        <translation>The playback could not be started.</translation>
    </message>
    <message>
        <source>Open File Failed</source>
        <translation>Open File Failed</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_WRONG_STATE </source>
        <translation>The playback cannot do this in its present state.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_PAUSE_FAILURE </source>
        <translation>The playback could not be paused.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_NO_MEDIA_DATA </source>
        <translation>There is no recorded video in this period.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_NO_SNAPSHOT_DATA </source>
        <translation>There is no picture for the snapshot.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_USER_STOP </source>
        <translation>The playback was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_DATA_REQUEST_TYPE_UNKNOWN </source>
        <translation>The kind of playback request is not known.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_WRONG_FRAME_TYPE </source>
        <translation>The recording holds a frame of the wrong kind.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_DOWNLOAD_PROCESS_STOP_FAILURE </source>
        <translation>The download of the recording could not be stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_RECORDED_MEDIA_RECORD_STATUS_FAILURE </source>
        <translation>The recording status could not be read.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_RECORDED_MEDIA_NOT_YET_OPEN</source>
        <translation>The playback is not open yet.</translation>
    </message>
    <message>
        <source>Complete</source>
        <translation>Complete</translation>
    </message>
    <message>
        <source>#KYVCODE_M_EVENT_LOG_SEARCH_ABORT</source>
        <translation>The event log search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_POS_SEARCH_ABORT</source>
        <translation>The POS search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_S_DATA_SEARCH_STOP_SEARCH</source>
        <translation>The search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE</source>
        <translation>The search service was closed.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_EVENT_SEARCH_ABORT</source>
        <translation>The event search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA</source>
        <translation>The recorder has no entries for this search.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_EVENT_SEARCH_SERVER_BUSY</source>
        <translation>The recorder is busy. Please try again later.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_EVENT_SEARCH_BAD_REQUEST</source>
        <translation>The recorder refused the search request.</translation>
    </message>
    <message>
        <source>#KYVCODE_E_INVALID_DEVICE_SEARCH_HANDLE </source>
        <translation>The recorder search is not running.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_DEVICE_SEARCH_RESULT</source>
        <translation>A recorder was found.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_DEVICE_FORMAT_PROGRESS</source>
        <translation>The disk is being formatted.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_DEVICE_FORMAT_ABORT</source>
        <translation>Formatting the disk was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_CAMEARA_CONNECT_STATUS</source>
        <translation>The camera&apos;s connection status has changed.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT</source>
        <translation>The alarm log search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_ALARM_MESSAGE_NOTIFY </source>
        <translation>The alarm status has changed.</translation>
    </message>
    <message>
        <source>Upload Complete</source>
        <translation>Upload Complete</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_UPLOAD_ABORT</source>
        <translation>The upload was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_UPLOAD_PROGRESS</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_UPGRADE_ABORT</source>
        <translation>The upgrade was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_UPGRADE_PROGRESS</source>
        <translation>Upgrading</translation>
    </message>
    <message>
        <source>Download Complete</source>
        <translation>Download Complete</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_DOWNLOAD_ABORT</source>
        <translation>The download was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_TOOL_DOWNLOAD_PROGRESS</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>#KYVCODE_M_UPLOAD_PROGRESS</source>
        <translation>Uploading</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>Upload Failed</translation>
    </message>
    <message>
        <source>No Disk</source>
        <translation>No Disk</translation>
    </message>
    <message>
        <source>#KYVCODE_M_UPGRADE_PROGRESS</source>
        <translation>Upgrading</translation>
    </message>
    <message>
        <source>Upgrade Failed</source>
        <translation>Upgrade Failed</translation>
    </message>
    <message>
        <source>#KYVCODE_M_DOWNLOAD_PROGRESS</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Downlard Failed</source>
        <translation>Downlard Failed</translation>
    </message>
    <message>
        <source>No File to Download</source>
        <translation>No File to Download</translation>
    </message>
    <message>
        <source>#KYVCODE_E_EXCEPTION</source>
        <translation>An unexpected error stopped the transfer.</translation>
    </message>
    <message>
        <source>Backup Complete</source>
        <translation>Backup Complete</translation>
    </message>
    <message>
        <source>#KYVCODE_M_BACKUP_ABORT</source>
        <translation>The backup was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_BACKUP_PROGRESS</source>
        <translation>Backing up</translation>
    </message>
    <message>
        <source>Block File Finsh</source>
        <translation>Block File Finsh</translation>
    </message>
    <message>
        <source>#KYVCODE_M_IPCAM_SEARCH_STEP_BY_STEP</source>
        <translation>An IP camera was found.</translation>
    </message>
    <message>
        <source>#KYVCODE_M_IPCAM_SEARCH_ABORT</source>
        <translation>The IP camera search was stopped.</translation>
    </message>
    <message>
        <source>#KYVCODE_S_DATA_SEARCH_INFORMATION</source>
        <translation>The search found a result.</translation>
    </message>
</context>
</TS>
